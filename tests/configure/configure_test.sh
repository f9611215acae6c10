#!/usr/bin/env bash
# Configures the project afresh in scratch directories:
# - GoogleTest and Google Benchmark hidden (as on a machine without them):
#   configuring works and says in one line each that they are skipped;
# - asked for explicitly while hidden: configuring fails and names them;
# - gtkmm hidden: the library, cnp and their tests configure, the window is
#   skipped in one line, and asked for explicitly it fails naming gtkmm;
# - pybind11 hidden: the Python module is skipped in one line, and asked
#   for, configuring fails and names it;
# - everything present: each pkg-config module is checked exactly once.
#
#   configure_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail

source_dir=$1 scratch=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

configure() {
  local name=$1
  shift
  rm -rf "${scratch:?}/$name"
  cmake -S "$source_dir" -B "$scratch/$name" "$@" > "$scratch/$name.log" 2>&1
}

hidden=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
mkdir -p "$scratch"

configure without-test-packages "${hidden[@]}" \
  || fail "configuring without GoogleTest and Google Benchmark failed: $(tail -20 "$scratch/without-test-packages.log")"
for line in "-- GTest not found: the tests are skipped" \
            "-- benchmark not found: the benchmarks are skipped"; do
  count=$(grep -cxF -- "$line" "$scratch/without-test-packages.log" || true)
  [ "$count" -eq 1 ] || fail "\"$line\" printed $count times"
done
! grep -q 'add_test\|enable_testing' "$scratch/without-test-packages/CTestTestfile.cmake" 2> /dev/null \
  || fail "tests were configured without GoogleTest"

for asked in CNP_BUILD_TESTS:GTest CNP_BUILD_BENCHMARKS:benchmark; do
  option=${asked%%:*} package=${asked#*:}
  if configure "asked-$option" "${hidden[@]}" "-D$option=ON"; then
    fail "-D$option=ON without $package configured"
  fi
  grep -q "$package" "$scratch/asked-$option.log" || fail "-D$option=ON failed without naming $package"
done

# Without gtkmm (pkg-config finds every module of this machine but gtkmm's):
# the library, cnp and their tests are still configured, the window is
# skipped in one line.
rm -rf "$scratch/no-modules"
mkdir -p "$scratch/no-modules"
IFS=: read -ra pc_dirs <<< "$(pkg-config --variable pc_path pkg-config)"
for dir in "${pc_dirs[@]}"; do
  for pc in "$dir"/*.pc; do
    [ -e "$pc" ] || continue
    case ${pc##*/} in gtkmm-2.4.pc) continue ;; esac
    [ -e "$scratch/no-modules/${pc##*/}" ] || ln -s "$pc" "$scratch/no-modules/"
  done
done
PKG_CONFIG_LIBDIR="$scratch/no-modules" PKG_CONFIG_PATH= configure without-gtkmm \
  || fail "configuring without gtkmm failed: $(tail -20 "$scratch/without-gtkmm.log")"
count=$(grep -cxF -- "-- gtkmm-2.4 not found: the window cnp-gui is skipped" "$scratch/without-gtkmm.log" || true)
[ "$count" -eq 1 ] || fail "the skipped window was said $count times"
targets=$(cmake --build "$scratch/without-gtkmm" --target help)
for target in cnp_shared cnp_cli cnp_domain_tests cnp_cli_tests cnp_window_domain_tests; do
  grep -q "\.\.\. $target\$" <<< "$targets" || fail "$target is not configured without gtkmm"
done
! grep -q '\.\.\. cnp-gui$' <<< "$targets" || fail "cnp-gui is configured without gtkmm"
if PKG_CONFIG_LIBDIR="$scratch/no-modules" PKG_CONFIG_PATH= configure asked-gui -DCNP_BUILD_GUI=ON; then
  fail "-DCNP_BUILD_GUI=ON without gtkmm configured"
fi
grep -q "gtkmm-2.4" "$scratch/asked-gui.log" || fail "-DCNP_BUILD_GUI=ON failed without naming gtkmm-2.4"
# The database extensions: left out of the sanitized build, skipped in one
# line where the server's headers are missing, an error when asked for.
configure sanitized -DCNP_SANITIZE=ON -DCNP_BUILD_BENCHMARKS=OFF \
  || fail "configuring the sanitized build failed: $(tail -20 "$scratch/sanitized.log")"
for line in "-- sanitized build: the PostgreSQL extension is left out" \
            "-- sanitized build: the SQLite module is left out"; do
  grep -qxF -- "$line" "$scratch/sanitized.log" || fail "the sanitized build did not say \"$line\""
done
configure without-postgresql -DPG_CONFIG=/nonexistent/pg_config \
  || fail "configuring without pg_config failed: $(tail -20 "$scratch/without-postgresql.log")"
grep -qxF -- "-- pg_config and postgres.h (postgresql-server-dev-15) not found: the PostgreSQL extension is skipped" \
  "$scratch/without-postgresql.log" || fail "configuring without pg_config did not say the extension is skipped"
if configure asked-postgresql -DPG_CONFIG=/nonexistent/pg_config -DCNP_BUILD_POSTGRESQL=ON; then
  fail "-DCNP_BUILD_POSTGRESQL=ON without pg_config configured"
fi
grep -q "postgresql-server-dev" "$scratch/asked-postgresql.log" \
  || fail "-DCNP_BUILD_POSTGRESQL=ON failed without naming postgresql-server-dev"

# The Python module without pybind11: one line says it is skipped; asked
# for, configuring fails and names pybind11.
configure without-pybind11 -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON \
  || fail "configuring without pybind11 failed: $(tail -20 "$scratch/without-pybind11.log")"
line="-- Python 3 headers, pybind11 or numpy not found: the Python module is skipped"
count=$(grep -cxF -- "$line" "$scratch/without-pybind11.log" || true)
[ "$count" -eq 1 ] || fail "\"$line\" printed $count times"
if configure asked-python -DCMAKE_DISABLE_FIND_PACKAGE_pybind11=ON -DCNP_BUILD_PYTHON=ON; then
  fail "-DCNP_BUILD_PYTHON=ON without pybind11 configured"
fi
grep -q pybind11 "$scratch/asked-python.log" || fail "-DCNP_BUILD_PYTHON=ON failed without naming pybind11"

configure everything || fail "configuring with everything failed: $(tail -20 "$scratch/everything.log")"
for module in gtkmm-2.4 gtk+-2.0 x11; do
  count=$(grep -c "Checking for module '$module'" "$scratch/everything.log" || true)
  [ "$count" -eq 1 ] || fail "pkg-config module $module checked $count times"
done
echo "ok"
