#!/bin/bash
# Records the ABI of the built shared library as abi/libcnp.so.MAJOR.xml,
# the reference the test library_abi_is_compatible compares every build
# with. Run it when the major version changes, or to accept a compatible
# addition:
#
#     cmake --build build --target cnp_shared && bash abi/record.sh build
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
library=$(readlink -f "$build/src/cnp/libcnp.so")
soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
abidw --no-corpus-path --no-comp-dir-path --no-show-locs --drop-private-types --headers-dir "$here/../include/cnp" --headers-dir "$build/include/cnp" \
      "$library" > "$here/$soname.xml"
echo "recorded $here/$soname.xml"
