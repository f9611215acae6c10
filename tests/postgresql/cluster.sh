# A throwaway PostgreSQL cluster for the extension's tests, its package test
# and its benchmark; sourced by them.
#
# The server finds extensions in the share directory beside its own binary
# (../../share/postgresql/15 from .../lib/postgresql/15/bin), and modules in
# the package library directory beside it. So that the extension is loaded
# from the build without installing anything into the system, cnp_tree
# copies the server's programs and share directory into a scratch tree and
# links the system's modules into it, beside the built extension's files.
# As root the cluster belongs to the user postgres (initdb refuses root);
# it listens on a Unix socket in the scratch folder and on no TCP port.
#
#   cnp_tree SCRATCH PG_BINDIR [EXTENSION_DIR]   the scratch tree; its bin
#   cnp_cluster_start SCRATCH BINDIR              initdb and start
#   cnp_cluster_stop SCRATCH BINDIR               immediate stop, any state
#
# Once started, PGHOST, PGPORT and PGUSER point psql at the cluster.

cnp_as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# Prints the bin directory of the tree.
cnp_tree() {
  local scratch=$1 system_bin=$2 extension_dir=${3:-}
  local system_root
  system_root=$(cd "$system_bin/../../../.." && pwd)   # /usr
  local version
  version=$(basename "$(dirname "$system_bin")")      # 15
  local root=$scratch/tree
  local bin=$root/lib/postgresql/$version/bin
  local lib=$root/lib/postgresql/$version/lib
  local share=$root/share/postgresql/$version
  mkdir -p "$bin" "$lib" "$(dirname "$share")"
  cp "$system_bin/postgres" "$system_bin/initdb" "$system_bin/pg_ctl" "$bin/"
  cp -R "$system_root/share/postgresql/$version" "$share"
  ln -s "$system_root/lib/postgresql/$version/lib/"* "$lib/"
  if [ -n "$extension_dir" ]; then
    cp "$extension_dir/cnp.so" "$lib/"
    cp "$extension_dir/cnp.control" "$extension_dir"/cnp--*.sql "$share/extension/"
  fi
  echo "$bin"
}

cnp_cluster_start() {
  local scratch=$1 bin=$2
  mkdir -p "$scratch/socket"
  if [ "$(id -u)" -eq 0 ]; then
    chown -R postgres: "$scratch"
  fi
  cnp_as_server_user "$bin/initdb" -D "$scratch/data" -U postgres --auth=trust \
    --encoding=UTF8 --locale=C --no-sync > "$scratch/initdb.log" 2>&1 \
    || { cat "$scratch/initdb.log" >&2; return 1; }
  cnp_as_server_user "$bin/pg_ctl" -D "$scratch/data" -l "$scratch/server.log" -w -t 60 \
    -o "-k $scratch/socket -c listen_addresses= -p 5432 -c fsync=off" start > /dev/null \
    || { cat "$scratch/server.log" >&2; return 1; }
  export PGHOST=$scratch/socket PGPORT=5432 PGUSER=postgres
}

cnp_cluster_stop() {
  local scratch=$1 bin=$2
  if [ -f "$scratch/data/postmaster.pid" ]; then
    cnp_as_server_user "$bin/pg_ctl" -D "$scratch/data" -m immediate -w -t 60 stop > /dev/null 2>&1 || true
  fi
}
