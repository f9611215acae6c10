#!/usr/bin/env bash
# Builds the Debian packages from BUILD_DIR with cpack, installs them with
# apt-get, uses what they installed, removes them and checks that none of
# their files is left. Changes the system, so it runs only as root, as CI
# does; on a machine that runs it twice at once the runs take turns.
#
#   package_test.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR GUI_PROBE [EXTENSION_PACKAGE...]
#
# EXTENSION_PACKAGE: postgresql-NN-cnp, sqlite3-cnp and cnp-web, where they
# were built.
set -euo pipefail

source_dir=$1 build_dir=$2 scratch=$3 probe=$4
extension_packages=("${@:5}")
packages=(cnp-tools libcnp3 libcnp-dev "${extension_packages[@]}")
# The Python module's package, where the build made the module.
python_package=false
if [ -f "$build_dir/python/cnp/__init__.py" ]; then
  python_package=true
  packages+=(python3-cnp)
fi
apt_options=(-y -q -o DPkg::Lock::Timeout=600)
skipped=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get > /dev/null; then
  echo "skipped: installing packages needs root and apt-get"
  exit $skipped
fi

exec 9> /tmp/cnp-tools-package-test.lock
flock 9

installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2> /dev/null | grep -q 'ok installed'
}

remove_packages() {
  DEBIAN_FRONTEND=noninteractive apt-get remove "${apt_options[@]}" "${packages[@]}" \
    > "$scratch/remove.log" 2>&1
}

# The cluster check_postgresql_extension starts, while it runs.
cluster=

# Leaves the machine as it was, whatever failed.
cleanup() {
  if [ -n "$cluster" ]; then
    cnp_cluster_stop "$cluster" "$(pg_config --bindir)"
    rm -rf "$cluster"
  fi
  local package
  for package in "${packages[@]}"; do
    if installed "$package"; then
      remove_packages || true
      return
    fi
  done
}

build_packages() {
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/debs" > "$scratch/cpack.log" 2>&1 \
    || fail "cpack failed: $(tail -20 "$scratch/cpack.log")"
  local package
  for package in "${packages[@]}"; do
    [ -f "$scratch/debs/${package}_"*.deb ] || fail "cpack made no $package package"
  done
}

# What each package must hold and depend on.
check_package_contents() {
  local deb=$1 depends
  shift
  depends=$(dpkg-deb -f "$deb" Depends)
  local contents
  contents=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }')
  local path
  for path in "$@"; do
    case "$path" in
      depends:*) grep -q "${path#depends:}" <<< "$depends" \
                   || fail "$(basename "$deb") does not depend on ${path#depends:}: $depends" ;;
      *) grep -qx "$path" <<< "$contents" || fail "$(basename "$deb") lacks $path" ;;
    esac
  done
}

# Every Description is the package's own: a synopsis, then the extended
# text as dpkg shows it, each line starting with exactly one space.
check_descriptions() {
  local deb description synopsis body
  declare -A seen=()
  for deb in "$scratch"/debs/*.deb; do
    description=$(dpkg-deb -f "$deb" Description)
    synopsis=$(head -n 1 <<< "$description")
    body=$(tail -n +2 <<< "$description")
    [ -n "$synopsis" ] || fail "$(basename "$deb") has no synopsis"
    [ -z "${seen[$synopsis]:-}" ] || fail "$(basename "$deb") has the synopsis of ${seen[$synopsis]}: $synopsis"
    seen[$synopsis]=$(basename "$deb")
    grep -q '^ [^ ]' <<< "$body" || fail "$(basename "$deb") has no extended description: $description"
    if grep -q '^  ' <<< "$body"; then
      fail "$(basename "$deb") has a line indented twice, which dpkg shows verbatim: $description"
    fi
    if grep -qF -- "$synopsis" <<< "$body"; then
      fail "$(basename "$deb") repeats its synopsis: $description"
    fi
  done
}

# Every package a Depends names is one apt can install.
check_dependencies_resolvable() {
  local deb name
  for deb in "$scratch"/debs/*.deb; do
    for name in $(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/|.*//' | tr -d ' '); do
      case "$name" in libcnp3) continue ;; esac
      apt-cache show "$name" > /dev/null 2>&1 || fail "$(basename "$deb") depends on $name, which apt does not know"
    done
  done
}

check_packages() {
  local debs=$scratch/debs
  check_package_contents "$debs"/cnp-tools_*.deb \
    /usr/bin/cnp /usr/bin/cnp-gui /usr/share/cnp-tools/gui.glade \
    /usr/share/man/man1/cnp.1 /usr/share/man/man1/cnp-gui.1 \
    /usr/share/applications/cnp-gui.desktop \
    /usr/share/icons/hicolor/scalable/apps/cnp-tools.svg \
    /usr/share/metainfo/ro.cnp_tools.cnp_gui.metainfo.xml \
    /usr/share/doc/cnp-tools/copyright \
    depends:libgtkmm-2.4-1v5 depends:libc6 depends:libstdc++6
  check_package_contents "$debs"/libcnp3_*.deb \
    /usr/lib/libcnp.so.3 /usr/share/doc/libcnp3/copyright depends:libstdc++6
  local control
  control=$(dpkg-deb --ctrl-tarfile "$debs"/libcnp3_*.deb | tar -t)
  grep -qx './triggers' <<< "$control" || fail "libcnp3 has no ldconfig trigger"
  ! grep -qE '^\./(postinst|postrm|preinst|prerm)$' <<< "$control" \
    || fail "libcnp3 has maintainer scripts: $control"
  check_package_contents "$debs"/libcnp-dev_*.deb \
    /usr/include/cnp/cnp.h /usr/lib/libcnp.so /usr/lib/libcnp.a \
    /usr/lib/pkgconfig/cnp.pc /usr/lib/cmake/cnp/cnpConfig.cmake \
    /usr/lib/cmake/cnp/cnpConfigVersion.cmake /usr/share/doc/libcnp-dev/copyright \
    "depends:libcnp3 (= "
  local package control
  for package in "${extension_packages[@]}"; do
    case "$package" in
      postgresql-*-cnp)
        check_package_contents "$debs/${package}"_*.deb \
          "$(pg_config --pkglibdir)/cnp.so" "$(pg_config --sharedir)/extension/cnp.control" \
          "$(pg_config --sharedir)/extension/cnp--1.0.sql" "/usr/share/doc/$package/copyright" \
          "depends:postgresql-$(pg_config --version | grep -o '[0-9]*' | head -1)" ;;
      sqlite3-cnp)
        check_package_contents "$debs/${package}"_*.deb \
          /usr/lib/sqlite3/cnp.so "/usr/share/doc/$package/copyright" depends:libc6
        control=$(dpkg-deb --ctrl-tarfile "$debs/${package}"_*.deb | tar -t)
        ! grep -qE '^\./(postinst|postrm)$' <<< "$control" || fail "$package has maintainer scripts" ;;
      cnp-web)
        check_package_contents "$debs/${package}"_*_all.deb \
          /usr/share/cnp-web/cnp.html "/usr/share/cnp-web/cnp-tools-$(dpkg-deb -f "$debs/${package}"_*.deb Version).tgz" \
          "/usr/share/doc/$package/copyright" ;;
    esac
  done
  if $python_package; then
    local site=/usr/lib/python3/dist-packages/cnp
    check_package_contents "$debs"/python3-cnp_*.deb \
      $site/__init__.py $site/__init__.pyi $site/_cnp.pyi $site/py.typed \
      "$(dpkg-deb -c "$debs"/python3-cnp_*.deb | awk '{ print substr($6, 2) }' | grep -x "$site/_cnp\.cpython-.*\.so")" \
      /usr/share/doc/python3-cnp/copyright \
      "depends:libcnp3 (= " depends:python3-numpy depends:python3-pandas "depends:python3 (>= 3."
  fi
  check_dependencies_resolvable
  check_descriptions
  # Read whole before searching: grep -q stops at the first match, and
  # under pipefail the writer it leaves behind fails the pipe.
  local copyright
  copyright=$(dpkg-deb --fsys-tarfile "$debs"/cnp-tools_*.deb | tar -xO ./usr/share/doc/cnp-tools/copyright)
  grep -q 'Permission is hereby granted, free of charge' <<< "$copyright" \
    || fail "the copyright file lacks the MIT licence"
}

install_packages() {
  local package
  for package in "${packages[@]}"; do
    ! installed "$package" || remove_packages
  done
  DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" "$scratch"/debs/*.deb \
    > "$scratch/install.log" 2>&1 || fail "apt-get install failed: $(tail -20 "$scratch/install.log")"
  for package in "${packages[@]}"; do
    installed "$package" || fail "$package is not installed"
  done
}

# Runs a command on the display of the test run, or on a server of its own
# when there is none.
on_display() {
  if [ -n "${DISPLAY:-}" ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}

check_programs() {
  mkdir -p "$scratch/run"
  cd "$scratch/run"
  local version
  version=$(/usr/bin/cnp --version) || fail "cnp --version failed"
  local project_version
  project_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
  [ "$version" = "cnp $project_version" ] || fail "cnp --version printed: $version, expected cnp $project_version"
  [ "$(/usr/bin/cnp validate 1800101221144)" = "$(printf '1800101221144\tvalid')" ] \
    || fail "the installed cnp does not validate 1800101221144"

  local started
  started=$(GTK_MODULES=$probe CNP_PROBE=startup on_display timeout 60 /usr/bin/cnp-gui 2> gui-errors.txt) \
    || fail "the installed cnp-gui did not map its window: $(cat gui-errors.txt)"
  [[ $started =~ ^[0-9]+$ ]] || fail "the probe did not report the window's first map: $started"

  desktop-file-validate /usr/share/applications/cnp-gui.desktop \
    || fail "desktop-file-validate rejects the desktop entry"
  appstreamcli validate --no-net /usr/share/metainfo/ro.cnp_tools.cnp_gui.metainfo.xml > appstream.log 2>&1 \
    || fail "appstreamcli rejects the metainfo: $(cat appstream.log)"
  man -w cnp-gui > /dev/null || fail "man does not find cnp-gui"
}

# Debian's python3 imports the installed module, with nothing else on its
# path, and judges a column with it.
check_python_module() {
  $python_package || return 0
  mkdir -p "$scratch/python"
  cd "$scratch/python"
  env -i PATH=/usr/bin:/bin /usr/bin/python3 -c '
import cnp
assert cnp.__file__ == "/usr/lib/python3/dist-packages/cnp/__init__.py", cnp.__file__
assert cnp.is_valid("1800101221144")
assert cnp.decode_many(["1800101221144", None])["county"].tolist()[0] == "Iasi"
' || fail "the installed python3-cnp does not work"
}

# The development package alone is enough to build against the library.
check_development_package() {
  mkdir -p "$scratch/consumer"
  cd "$scratch/consumer"
  # The example of docs/library.md and the ```text block after it, what it prints.
  awk '/^```cpp$/ { inside = 1; next }
       inside && /^```$/ { exit }
       inside { print }' "$source_dir/docs/library.md" > example.cpp
  awk '/^```cpp$/ { code = 1; next }
       code && /^```$/ { code = 0; after = 1; next }
       after && /^```text$/ { inside = 1; next }
       inside && /^```$/ { exit }
       inside { print }' "$source_dir/docs/library.md" > expected.txt
  [ -s example.cpp ] && [ -s expected.txt ] || fail "docs/library.md has no example followed by what it prints"
  # shellcheck disable=SC2046
  g++ -o example example.cpp $(pkg-config --cflags --libs cnp) || fail "no build with pkg-config"
  ./example > output.txt
  diff -u expected.txt output.txt || fail "the example printed something else"
}

# The installed extension in a fresh cluster of its own, with the system's
# server; the installed SQLite module in the sqlite3 shell.
check_extensions() {
  local package
  for package in "${extension_packages[@]}"; do
    case "$package" in
      postgresql-*-cnp) check_postgresql_extension ;;
      sqlite3-cnp)
        [ "$(sqlite3 :memory: '.load /usr/lib/sqlite3/cnp' "SELECT cnp_is_valid('1800101221144')")" = 1 ] \
          || fail "the installed SQLite module does not judge 1800101221144 valid" ;;
      cnp-web) check_web_page ;;
    esac
  done
}

# The installed page starts, from where the package put it, in a browser
# with no network.
check_web_page() {
  command -v chromium > /dev/null || return 0
  local dom
  dom=$(timeout 60 chromium --headless=new --no-sandbox --disable-gpu --no-first-run \
          --user-data-dir="$scratch/chromium" --virtual-time-budget=10000 \
          --dump-dom file:///usr/share/cnp-web/cnp.html 2> /dev/null) || true
  grep -q 'data-ready="true"' <<< "$dom" || fail "the installed cnp.html did not start in chromium"
}

check_postgresql_extension() {
  # shellcheck source=../postgresql/cluster.sh
  source "$source_dir/tests/postgresql/cluster.sh"
  local bin answer
  bin=$(pg_config --bindir)
  cluster=$(mktemp -d /tmp/cnp-package-cluster.XXXXXX)
  cnp_cluster_start "$cluster" "$bin" || fail "no cluster started with the system's server"
  answer=$(timeout 60 psql -X -q -t -A -d postgres \
             -c 'CREATE EXTENSION cnp' -c "SELECT '1 800101 221144'::cnp, cnp_is_valid('1800101221145')" 2>&1) \
    || answer="failed: $answer"
  [ "$answer" = "1800101221144|f" ] || fail "the installed PostgreSQL extension answered: $answer"
  cnp_cluster_stop "$cluster" "$bin"
  rm -rf "$cluster"
  cluster=
}

remove_and_check_nothing_is_left() {
  local files
  files=$(dpkg -L "${packages[@]}" | while read -r path; do [ -d "$path" ] || echo "$path"; done)
  [ -n "$files" ] || fail "dpkg lists no files of the packages"
  remove_packages || fail "apt-get remove failed: $(tail -20 "$scratch/remove.log")"
  local path left=()
  while read -r path; do
    [ ! -e "$path" ] || left+=("$path")
  done <<< "$files"
  [ ${#left[@]} -eq 0 ] || fail "left behind after apt-get remove: ${left[*]}"
  # Byte-compiled files are not dpkg's: prerm takes them away.
  ! $python_package || [ ! -e /usr/lib/python3/dist-packages/cnp ] \
    || fail "left behind after apt-get remove: $(find /usr/lib/python3/dist-packages/cnp)"
  # Without conffiles or a postrm script dpkg forgets a removed package.
  local package status
  for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2> /dev/null || echo not-installed)
    [ "$status" = not-installed ] || fail "$package is left in state $status"
  done
}

trap cleanup EXIT
build_packages
check_packages
install_packages
check_programs
check_python_module
check_development_package
check_extensions
remove_and_check_nothing_is_left
echo "ok: built, installed, used and removed ${packages[*]}"
