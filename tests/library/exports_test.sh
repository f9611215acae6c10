#!/bin/bash
# The shared library exports the names of namespace cnp that its public
# headers declare, and nothing else: no private members, no copies of std::
# templates, no cnp::detail. Usage: exports_test.sh LIBCNP.SO INCLUDE-DIR...
set -u
library=$1
shift
failures=0

symbols=$(nm -D --defined-only -C "$library" | awk '$2 ~ /^[TDBRVWu]$/ { $1 = ""; $2 = ""; sub(/^  /, ""); print }')
[ -n "$symbols" ] || { echo "FAIL: $library exports nothing"; exit 1; }

# Names declared in the public headers outside private sections.
headers=()
for directory in "$@"; do
    headers+=("$directory"/cnp/*.h)
done
declared=$(cat "${headers[@]}" | awk '
    /^(public|private|protected):|^ +(public|private|protected):/ { private = ($1 == "private:") }
    /^};/ { private = 0 }
    !private { print }' | grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u)

while IFS= read -r symbol; do
    case $symbol in
    cnp::detail::*) echo "FAIL: internal name exported: $symbol"; failures=$((failures + 1)); continue ;;
    cnp::*) ;;
    *) echo "FAIL: a name outside namespace cnp exported: $symbol"; failures=$((failures + 1)); continue ;;
    esac
    # The last name before the parameters: cnp::Generator::next(...) -> next.
    name=${symbol%%(*}
    name=${name%%\[abi:*}
    name=${name##*::}
    # A destructor is declared by its class's name, an operator by the
    # word operator.
    name=${name#\~}
    case $name in operator*) name=operator ;; esac
    if ! grep -qx -- "$name" <<< "$declared"; then
        echo "FAIL: exported but not declared public in the headers: $symbol"
        failures=$((failures + 1))
    fi
done <<< "$symbols"
[ $failures -eq 0 ] && echo "ok: $(wc -l <<< "$symbols") names, all public"
exit $((failures > 0))
