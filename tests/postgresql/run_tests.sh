#!/usr/bin/env bash
# Runs the extension's SQL files (sql/NAME.sql, expected/NAME.out) with
# pg_regress against a cluster of its own, started from a scratch tree that
# holds the built extension, and stopped at the end whatever happens.
#
#   run_tests.sh SOURCE_DIR EXTENSION_DIR CNP_PROGRAM GENERATE_REFERENCE MAKE_LINES SCRATCH
#
# SCRATCH keeps pg_regress's results and the server's log.
set -euo pipefail

source_dir=$1 extension_dir=$2 cnp_program=$3 generate_reference=$4 make_lines=$5 scratch=$6
here=$(cd "$(dirname "$0")" && pwd)
pg_bin=$(pg_config --bindir)
regress=$(dirname "$(pg_config --pgxs)")/../test/regress/pg_regress
# shellcheck source=cluster.sh
source "$here/cluster.sh"

rm -rf "$scratch"
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
# The cluster lives under /tmp: the user postgres must reach it (a build
# directory under /root is closed to it), and a socket's path is short.
work=$(mktemp -d /tmp/cnp-postgresql-test.XXXXXX)
bin=
finish() {
  [ -z "$bin" ] || cnp_cluster_stop "$work" "$bin"
  cp "$work/server.log" "$scratch/" 2> /dev/null || true
  rm -rf "$work"
}
trap finish EXIT
bin=$(cnp_tree "$work" "$pg_bin" "$extension_dir")

# The data the SQL files load with COPY: lines judged by `cnp validate`,
# and the library's generator printed for the seeds they use.
data=$work/data-files
mkdir -p "$data"
"$cnp_program" generate -n 20000 --seed 5 > "$data/valid.txt"
/usr/bin/python3 "$make_lines" 100000 3 "$data/valid.txt" > "$data/lines.txt"
"$cnp_program" validate --format csv "$data/lines.txt" > "$data/verdicts.csv" || [ $? -eq 1 ]
"$generate_reference" 1000 42 today=2024-06-15 > "$data/generated-42.txt"
"$generate_reference" 50 4294967295 born=1990-05-17 sex=F county=12 > "$data/generated-chosen.txt"
"$cnp_program" generate -n 999 --unique --sex m --born 2000-01-01 --county 12 --seed 5 > "$data/generated-unique.txt"
# The table of refused options, without its comments and header.
grep -v '^#' "$source_dir/tests/refused_generator_options.tsv" | tail -n +2 > "$data/refused.tsv"

cnp_cluster_start "$work" "$bin"
export CNP_TEST_DATA=$data CNP_TEST_SQL=$here/sql
# A statement that hangs fails the test, well inside the time CTest gives.
export PGOPTIONS="-c statement_timeout=120s"

# cnp_type creates the extension the others use.
tests=(cnp_type cnp_text cnp_generate cnp_agreement cnp_trusted cnp_encoding)
timeout 400 "$regress" --bindir="$pg_bin" --inputdir="$here" --outputdir="$scratch/regress" \
  --host="$PGHOST" --port="$PGPORT" --user="$PGUSER" --dbname=cnp_regression "${tests[@]}" \
  || { cat "$scratch/regress/regression.diffs" 2> /dev/null | head -200; exit 1; }

# The examples of a document, run as written, one after the other, in a
# database of their own; psql names the input before an error, which a user
# typing them does not see.
#   run_examples NAME DOCUMENT [SECTION]
run_examples() {
  local name=$1 document=$2 examples=$scratch/$1 example
  /usr/bin/python3 "$here/../databases/readme_examples.py" "$document" "$examples" "${@:3}" > /dev/null
  psql -X -q -d postgres -c "CREATE DATABASE $name"
  for example in "$examples"/*.sql; do
    timeout 120 psql -X -q -d "$name" < "$example" 2>&1 | sed -E 's/^psql:<stdin>:[0-9]+: //' > "${example%.sql}.result"
    diff -u "${example%.sql}.out" "${example%.sql}.result" \
      || { echo "FAIL: the example $(basename "$example") of $document printed otherwise" >&2; exit 1; }
  done
  echo "ok: $(ls "$examples"/*.sql | wc -l) examples of $document"
}
run_examples readme "$source_dir/README.md" "In PostgreSQL"
run_examples docs "$source_dir/docs/postgresql.md"
echo "ok: pg_regress and the examples"
