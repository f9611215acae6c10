#!/usr/bin/env bash
# Runs the SQLite examples of the README and of docs/sqlite.md through the
# sqlite3 shell, those of each document one after the other on one database
# file, and compares what each prints with the document. The .load line
# names the installed module; here it loads the built one.
#
#   readme_test.sh SOURCE_DIR MODULE_WITHOUT_SO SCRATCH
set -euo pipefail

source_dir=$1 module=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"

#   run_examples NAME DOCUMENT [SECTION]
run_examples() {
  local examples=$scratch/$1 document=$2 example
  /usr/bin/python3 "$here/../databases/readme_examples.py" "$document" "$examples" "${@:3}" > /dev/null
  for example in "$examples"/*.sql; do
    sed "s|^\.load /usr/lib/sqlite3/cnp\$|.load $module|" "$example" |
      timeout 60 sqlite3 "$examples/examples.db" > "${example%.sql}.result" 2>&1 || true
    diff -u "${example%.sql}.out" "${example%.sql}.result" \
      || { echo "FAIL: the example $(basename "$example") of $document printed otherwise" >&2; exit 1; }
  done
  echo "ok: $(ls "$examples"/*.sql | wc -l) examples of $document"
}
run_examples readme "$source_dir/README.md" "In SQLite"
run_examples docs "$source_dir/docs/sqlite.md"
