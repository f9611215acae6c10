#!/bin/bash
# cnp-gui --help and --version answer without a display and exit 0; before,
# --help opened the window (and without a display failed). Usage:
# own_options_test.sh CNP-GUI
set -u
program=$1
failures=0

expect() {
    local name=$1 expected_status=$2 expected_text=$3
    shift 3
    local out status
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$program" "$@" 2>&1)
    status=$?
    if [[ $status -ne $expected_status || $out != *"$expected_text"* ]]; then
        echo "FAIL $name: status $status, output: $out"
        failures=$((failures + 1))
    fi
}

expect "--help" 0 "Usage: cnp-gui" --help
expect "-h" 0 "Usage: cnp-gui" -h
expect "--version" 0 "cnp-gui " --version
expect "--help after another argument" 0 "Usage: cnp-gui" extra --help
exit $((failures > 0))
