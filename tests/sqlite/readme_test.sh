#!/usr/bin/env bash
# Runs the README's SQLite examples through the sqlite3 shell, one after
# the other on one database file, and compares what each prints with the
# README. The .load line names the installed module; here it loads the
# built one.
#
#   readme_test.sh README MODULE_WITHOUT_SO SCRATCH
set -euo pipefail

readme=$1 module=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch"
/usr/bin/python3 "$here/../databases/readme_examples.py" "$readme" "In SQLite" "$scratch" > /dev/null
for example in "$scratch"/*.sql; do
  sed "s|^\.load /usr/lib/sqlite3/cnp\$|.load $module|" "$example" |
    timeout 60 sqlite3 "$scratch/readme.db" > "${example%.sql}.result" 2>&1 || true
  diff -u "${example%.sql}.out" "${example%.sql}.result" \
    || { echo "FAIL: the README's example $(basename "$example") printed otherwise" >&2; exit 1; }
done
echo "ok: $(ls "$scratch"/*.sql | wc -l) README examples"
