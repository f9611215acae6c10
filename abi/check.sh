#!/bin/bash
# Compares the ABI of the built shared library with the one recorded for
# its major version (abi/libcnp.so.MAJOR.xml, made by abi/record.sh). An
# incompatible change fails unless the major version, and with it the
# soname, changed: then there is no record for it yet, which this says.
# Compatible additions pass and are listed.
# Usage: check.sh LIBCNP.SO
set -u
here=$(cd "$(dirname "$0")" && pwd)
library=$(readlink -f "$1")
soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
recorded=$here/$soname.xml
if [ ! -f "$recorded" ]; then
    echo "FAIL: no ABI recorded for $soname: a new major version records its ABI with abi/record.sh"
    exit 1
fi
abidiff --no-added-syms "$recorded" "$library"
status=$?
# abidiff's status is a bit field: 1 and 2 errors of its own, 4 a change of
# the ABI (a type of the interface changed), 8 an incompatible one (a name
# removed). Added names are left out (--no-added-syms): they are the
# compatible additions a minor version may bring.
if (( status & 3 )); then
    echo "FAIL: abidiff could not compare (status $status)"
    exit 1
fi
if (( status & 12 )); then
    echo "FAIL: incompatible ABI change of $soname: raise the major version (and record it with abi/record.sh)"
    exit 1
fi
echo "ok: the ABI of $soname is compatible with $recorded"
