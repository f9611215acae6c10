#!/usr/bin/env bash
# One step of the consumer test; see CMakeLists.txt.
#
#   consumer_test.sh MODE SOURCE_DIR BUILD_DIR SCRATCH_DIR CXX [GUI_PROBE]
#
# install            installs BUILD_DIR into a scratch prefix, moves the prefix
#                    and takes the examples out of docs/library.md and README.md
# pkg-config-shared  builds and runs the example of docs/library.md with
# pkg-config-static  pkg-config, against libcnp.so or libcnp.a; the shared
#                    one also builds the README's as the README shows
# cmake-shared       the same with find_package(cnp),
# cmake-static       against cnp::cnp or cnp::cnp_static
# window             starts the moved cnp-gui outside any gui.glade
set -euo pipefail

mode=$1 source_dir=$2 build_dir=$3 scratch=$4 cxx=$5
prefix=$scratch/moved-prefix
example=$scratch/example.cpp
readme_example=$scratch/readme-example.cpp
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The first C++ block of a document, and the ```text block after it: what
# the example prints.
document_example() {
  awk '/^```cpp$/ { inside = 1; next }
       inside && /^```$/ { exit }
       inside { print }' "$1"
}
document_output() {
  awk '/^```cpp$/ { code = 1; next }
       code && /^```$/ { code = 0; after = 1; next }
       after && /^```text$/ { inside = 1; next }
       inside && /^```$/ { exit }
       inside { print }' "$1"
}

take_example() {
  local document=$source_dir/$1 code=$2
  document_example "$document" > "$code"
  document_output "$document" > "${code%.cpp}.expected"
  [ -s "$code" ] && [ -s "${code%.cpp}.expected" ] \
    || fail "$1 has no C++ example followed by what it prints"
}

install_and_move() {
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cmake --install "$build_dir" --prefix "$scratch/installed" > "$scratch/install.log"
  mv "$scratch/installed" "$prefix"
  take_example docs/library.md "$example"
  take_example README.md "$readme_example"
}

# Runs an example built in the current directory and compares its output
# with the document's.
run_example() {
  local program=${1:-example} expected=${2:-${example%.cpp}.expected}
  "./$program" > "$program.txt" || fail "$program exited with status $?"
  diff -u "$expected" "$program.txt" || fail "$program printed something else than its document shows"
}

# The README's example built with the command the README shows, against
# the moved prefix (found through PKG_CONFIG_PATH, run with its libdir).
build_and_run_readme_example() {
  cp "$readme_example" example.cpp
  # shellcheck disable=SC2046
  g++ -o example example.cpp $(pkg-config --cflags --libs cnp) || fail "the README's example does not build"
  LD_LIBRARY_PATH=$(pkg-config --variable=libdir cnp) run_example example "${readme_example%.cpp}.expected"
}

expect_linked_to_shared_library() {
  local needed
  needed=$(readelf -d example | grep NEEDED || true)
  if [ "$1" = yes ]; then
    grep -q 'libcnp\.so\.3' <<< "$needed" || fail "not linked to libcnp.so.3: $needed"
  else
    ! grep -q 'libcnp' <<< "$needed" || fail "linked to the shared library: $needed"
  fi
}

build_with_pkg_config() {
  local kind=$1 pc_file
  pc_file=$(find "$prefix" -name cnp.pc)
  [ -n "$pc_file" ] || fail "no cnp.pc under $prefix"
  export PKG_CONFIG_PATH
  PKG_CONFIG_PATH=$(dirname "$pc_file")
  local cflags libs libdir
  cflags=$(pkg-config --cflags cnp)
  libs=$(pkg-config --libs cnp)
  libdir=$(pkg-config --variable=libdir cnp)
  case "$cflags $libs" in
    *"$prefix"*) ;;
    *) fail "pkg-config points outside the moved prefix: $cflags $libs" ;;
  esac
  cp "$example" example.cpp
  if [ "$kind" = shared ]; then
    # shellcheck disable=SC2086
    "$cxx" -Wall -Wextra -Wshadow -Wconversion -Wpedantic -Werror -o example example.cpp $cflags $libs -Wl,-rpath,"$libdir"
  else
    # shellcheck disable=SC2086
    "$cxx" -Wall -Wextra -Wshadow -Wconversion -Wpedantic -Werror -o example example.cpp $cflags -Wl,-Bstatic $libs -Wl,-Bdynamic
  fi
}

build_with_cmake() {
  local target=$1
  cp "$here/project/CMakeLists.txt" "$example" .
  cmake -S . -B build -DCMAKE_PREFIX_PATH="$prefix" -DCNP_TARGET="$target" \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Wshadow -Wconversion -Wpedantic -Werror" > configure.log
  cmake --build build > build.log
  cp build/example .
}

# The package's version file turns down a request for another major version.
expect_other_major_version_refused() {
  if cmake -S . -B build-4.0 -DCMAKE_PREFIX_PATH="$prefix" -DCNP_VERSION=4.0 > version.log 2>&1; then
    fail "find_package(cnp 4.0) accepted version 3"
  fi
  grep -Eq 'cnpConfig.cmake, version: 3\.[0-9]+\.[0-9]+' version.log || fail "find_package(cnp 4.0) failed for another reason: $(cat version.log)"
  if cmake -S . -B build-2.0 -DCMAKE_PREFIX_PATH="$prefix" -DCNP_VERSION=2.0 > version2.log 2>&1; then
    fail "find_package(cnp 2.0) accepted version 3"
  fi
}

in_fresh_directory() {
  rm -rf "$scratch/$mode"
  mkdir -p "$scratch/$mode"
  cd "$scratch/$mode"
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

# The moved window finds its gui.glade beside itself, started from a
# directory without one; a gui.glade in the working directory still comes
# first, so a broken one there is what it reports.
check_moved_window() {
  local probe=$1 started
  in_fresh_directory
  started=$(GTK_MODULES=$probe CNP_PROBE=startup on_display timeout 60 "$prefix/bin/cnp-gui" 2> errors.txt) \
    || fail "the moved window did not map: $(cat errors.txt)"
  [[ $started =~ ^[0-9]+$ ]] || fail "the probe did not report the first map: $started"

  echo '<interface><object class="GtkWindow" id="main"></interface>' > gui.glade
  local status=0
  on_display timeout 60 "$prefix/bin/cnp-gui" > /dev/null 2> errors.txt || status=$?
  [ "$status" -eq 1 ] || fail "a broken gui.glade in the working directory gave status $status"
  grep -q '^cnp-gui: cannot load gui.glade: ' errors.txt \
    || fail "the working directory's gui.glade was not the one read: $(cat errors.txt)"
}

case "$mode" in
  install) install_and_move ;;
  pkg-config-shared | pkg-config-static)
    in_fresh_directory
    build_with_pkg_config "${mode#pkg-config-}"
    expect_linked_to_shared_library "$([ "$mode" = pkg-config-shared ] && echo yes || echo no)"
    run_example
    [ "$mode" = pkg-config-static ] || build_and_run_readme_example
    ;;
  cmake-shared | cmake-static)
    in_fresh_directory
    build_with_cmake "$([ "$mode" = cmake-shared ] && echo cnp::cnp || echo cnp::cnp_static)"
    expect_linked_to_shared_library "$([ "$mode" = cmake-shared ] && echo yes || echo no)"
    run_example
    [ "$mode" = cmake-static ] || expect_other_major_version_refused
    ;;
  window) check_moved_window "$6" ;;
  *) fail "unknown mode $mode" ;;
esac
echo "ok: $mode"
