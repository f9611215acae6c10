#!/usr/bin/env bash
# Installs whatever Debian packages are missing, builds the project in build/
# and then either starts the window (run) or runs every test (test).
# Safe to run again: installed packages and an up-to-date build are kept.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Everything the project builds, tests and benchmarks with, in one list.
packages=(
  g++ make cmake pkg-config
  libgtkmm-2.4-dev
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick
  libatk-adaptor python3-pyatspi dbus-x11 at-spi2-core
  clang libclang-rt-14-dev
  python3 python3-stdnum time
  dpkg-dev file appstream desktop-file-utils man-db
  libcsv-dev
  abigail-tools
  postgresql-15 postgresql-server-dev-15 libsqlite3-dev sqlite3
  python3-dev pybind11-dev python3-numpy python3-pandas python3-pytest
  python3-dask python3-distributed python3-psutil python3-setuptools python3-wheel python3-venv python3-pip
  libzip-dev libxml2-dev libminizip-dev python3-openpyxl libreoffice-calc-nogui xlsx2csv zip unzip
  emscripten chromium firefox-esr
)
# Node and npm run the WebAssembly package's build and tests; a node
# already on PATH (NodeSource's, which brings its own npm) is kept, since
# Debian's nodejs and npm would replace it.
command -v node > /dev/null || packages+=(nodejs)
command -v npm > /dev/null || packages+=(npm)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Another package manager at work, as the automatic updates of a fresh
# machine's first minutes are, holds apt's locks for a while: apt-get
# install waits for dpkg's lock (DPkg::Lock::Timeout), and update, which
# waits for no lock, is tried again while the package lists' lock is held;
# both for up to apt_lock_timeout seconds.
apt_lock_timeout=900
apt_lock_retry=2

update_package_lists() {
  local deadline=$((SECONDS + apt_lock_timeout)) errors waited=
  errors=$(mktemp)
  until as_root env LC_ALL=C apt-get -o DPkg::Lock::Timeout="$apt_lock_timeout" update -qq 2> "$errors"; do
    if ! grep -q "Could not get lock" "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    [ -n "$waited" ] || echo "Waiting for another package manager to release the package lists" >&2
    waited=yes
    sleep "$apt_lock_retry"
  done
  cat "$errors" >&2
  rm -f "$errors"
}

install_packages() {
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout="$apt_lock_timeout" install -y -qq --no-install-recommends "$@"
}

install_missing_packages() {
  local missing=() package
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  update_package_lists
  install_packages "${missing[@]}"
}

build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
  cmake --build build -j "$(nproc)"
}

# The window tests need a display; Xvfb gives one with or without a desktop.
# -noreset keeps the server up between the test programs that connect to it.
run_tests_in() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
}

# The whole suite once more, built with AddressSanitizer and UBSan.
build_and_test_sanitized() {
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCNP_SANITIZE=ON \
    -DCNP_BUILD_BENCHMARKS=OFF
  cmake --build build-asan -j "$(nproc)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0" \
    run_tests_in build-asan
}

# Sourced (by its test), it only defines the functions above.
[[ "${BASH_SOURCE[0]}" == "$0" ]] || return 0

case "${1:-}" in
  run)
    install_missing_packages
    build
    exec build/bin/cnp-gui
    ;;
  test)
    install_missing_packages
    build
    run_tests_in build
    build_and_test_sanitized
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
