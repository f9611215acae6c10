#!/usr/bin/env bash
# The database extensions beside their peers, on one million rows, medians
# of alternating runs in one go:
#
#   PostgreSQL  count(*) WHERE cnp_is_valid(t)   beside  WHERE length(t) = 13
#               (the floor of reading the rows; octet_length beside it)
#               and a PL/pgSQL validator
#               written plainly from the rules of docs/rules.md; COPY of one million
#               CNPs into a column of type cnp beside a text column.
#   SQLite      cnp_is_valid(t) beside length(t) = 13 and the same rules as
#               one SQL expression.
#
#   bash bench/db_bench.sh [build-dir] [rows] [runs]
#
# Build first (cmake -S . -B build && cmake --build build). PostgreSQL runs
# on a scratch cluster of its own (tests/postgresql/cluster.sh), stopped and
# removed at the end; parallel workers are off, so that every figure is the
# cost of one backend per row.
set -euo pipefail

cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
rows=${2:-1000000}
runs=${3:-5}
python=/usr/bin/python3
# shellcheck source=../tests/postgresql/cluster.sh
source tests/postgresql/cluster.sh

work=$(mktemp -d /tmp/cnp-db-bench.XXXXXX)
bin=
finish() {
  [ -z "$bin" ] || cnp_cluster_stop "$work" "$bin"
  rm -rf "$work"
}
trap finish EXIT

# Half valid CNPs, half random 13-digit strings, in an order fixed by the
# seeds; and a million valid CNPs for COPY.
"$build/bin/cnp" generate -n $((rows / 2)) --seed 2 |
  awk 'BEGIN { srand(1) }
       { other = sprintf("%06d%07d", int(rand() * 1000000), int(rand() * 10000000))
         if (rand() < 0.5) print $0 "\n" other; else print other "\n" $0 }' > "$work/lines.txt"
"$build/bin/cnp" generate -n "$rows" --seed 4 > "$work/valid.txt"

bin=$(cnp_tree "$work" "$(pg_config --bindir)" "$build/lib/postgresql")
cnp_cluster_start "$work" "$bin"

psql_quiet() { psql -X -q -v ON_ERROR_STOP=1 -d postgres "$@"; }

psql_quiet > /dev/null <<SQL
CREATE EXTENSION cnp;
CREATE TABLE lines (t text);
COPY lines FROM '$work/lines.txt';
CREATE TABLE copied_text (t text);
CREATE TABLE copied_cnp (c cnp);
VACUUM ANALYZE lines;

-- The rules as docs/rules.md states them, written plainly.
CREATE FUNCTION plpgsql_cnp_is_valid(t text) RETURNS boolean
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS \$\$
DECLARE
  weights constant integer[] := ARRAY[2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9];
  first integer;
  year integer;
  month integer;
  day integer;
  last_day integer;
  sum integer := 0;
  control integer;
BEGIN
  IF t !~ '^[0-9]{13}\$' THEN
    RETURN false;
  END IF;
  first := substr(t, 1, 1)::integer;
  IF first = 0 THEN
    RETURN false;
  END IF;
  year := CASE WHEN first IN (3, 4) THEN 1800 WHEN first IN (5, 6) THEN 2000 ELSE 1900 END
          + substr(t, 2, 2)::integer;
  month := substr(t, 4, 2)::integer;
  day := substr(t, 6, 2)::integer;
  IF month < 1 OR month > 12 THEN
    RETURN false;
  END IF;
  last_day := extract(day FROM make_date(year, month, 1) + interval '1 month - 1 day');
  IF day < 1 OR day > last_day THEN
    RETURN false;
  END IF;
  FOR i IN 1..12 LOOP
    sum := sum + substr(t, i, 1)::integer * weights[i];
  END LOOP;
  control := sum % 11;
  IF control = 10 THEN
    control := 1;
  END IF;
  RETURN control = substr(t, 13, 1)::integer;
END
\$\$;
SQL

# One psql session runs every statement $runs times, the statements of a
# round in turn; \timing gives each one's time.
{
  echo "SET max_parallel_workers_per_gather = 0;"
  echo "SELECT count(*) FROM lines;"   # warms the cache
  for ((i = 0; i < runs; i++)); do
    echo "\\echo floor"
    echo "SELECT count(*) FROM lines WHERE length(t) = 13;"
    echo "\\echo bytes"
    echo "SELECT count(*) FROM lines WHERE octet_length(t) = 13;"
    echo "\\echo cnp_is_valid"
    echo "SELECT count(*) FROM lines WHERE cnp_is_valid(t);"
    echo "\\echo plpgsql"
    echo "SELECT count(*) FROM lines WHERE plpgsql_cnp_is_valid(t);"
    echo "TRUNCATE copied_text, copied_cnp;"
    echo "CHECKPOINT;"
    echo "\\echo copy_text"
    echo "COPY copied_text FROM '$work/valid.txt';"
    echo "\\echo copy_cnp"
    echo "COPY copied_cnp FROM '$work/valid.txt';"
  done
} > "$work/bench.sql"
# The counts agree: every validator finds the same valid rows.
psql_quiet -t -A -c "SELECT count(*) FILTER (WHERE cnp_is_valid(t)), count(*) FILTER (WHERE plpgsql_cnp_is_valid(t)) FROM lines" \
  > "$work/counts.txt"
psql_quiet -c '\timing on' -f "$work/bench.sql" > "$work/timings.txt"

"$python" - "$work/timings.txt" "$work/counts.txt" "$rows" "$runs" <<'PYTHON'
import statistics
import sys

timings, counts, rows, runs = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
label, times = None, {}
for line in open(timings):
    line = line.strip()
    if line in ("floor", "bytes", "cnp_is_valid", "plpgsql", "copy_text", "copy_cnp"):
        label = line
    elif line.startswith("Time:") and label:
        times.setdefault(label, []).append(float(line.split()[1]))
        label = None
median = {name: statistics.median(values) for name, values in times.items()}
valid, plpgsql_valid = open(counts).read().strip().split("|")
assert valid == plpgsql_valid, f"cnp_is_valid finds {valid} valid rows, the PL/pgSQL validator {plpgsql_valid}"
print(f"PostgreSQL, {rows} rows ({valid} valid), median of {runs} runs:")
print(f"  count(*) WHERE length(t) = 13         {median['floor']:9.1f} ms  floor")
print(f"  count(*) WHERE octet_length(t) = 13   {median['bytes']:9.1f} ms  "
      f"{median['bytes'] / median['floor']:.2f}x the floor (length() counts characters)")
print(f"  count(*) WHERE cnp_is_valid(t)        {median['cnp_is_valid']:9.1f} ms  "
      f"{median['cnp_is_valid'] / median['floor']:.2f}x the floor (goal: at most 2x)")
print(f"  count(*) WHERE plpgsql_cnp_is_valid(t) {median['plpgsql']:8.1f} ms  "
      f"{median['plpgsql'] / median['floor']:.1f}x the floor; cnp_is_valid "
      f"{median['plpgsql'] / median['cnp_is_valid']:.1f}x faster (goal: at least 20x)")
print(f"  COPY into a text column               {median['copy_text']:9.1f} ms")
print(f"  COPY into a cnp column                {median['copy_cnp']:9.1f} ms  "
      f"{median['copy_cnp'] / median['copy_text']:.2f}x text (goal: at most 1.3x)")
PYTHON

cnp_cluster_stop "$work" "$bin"
bin=

"$python" - "$build/lib/sqlite3/cnp" "$work/lines.txt" "$runs" <<'PYTHON'
import sqlite3
import statistics
import sys
import time

module, lines, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
db = sqlite3.connect(":memory:")
db.enable_load_extension(True)
db.load_extension(module)
db.execute("CREATE TABLE lines (t TEXT)")
with open(lines) as source:
    db.executemany("INSERT INTO lines VALUES (?)", ((line.rstrip("\n"),) for line in source))
rows = db.execute("SELECT count(*) FROM lines").fetchone()[0]

# The rules as docs/rules.md states them, as one SQL expression.
year = ("(CASE substr(t, 1, 1) WHEN '3' THEN 1800 WHEN '4' THEN 1800 WHEN '5' THEN 2000"
        " WHEN '6' THEN 2000 ELSE 1900 END + CAST(substr(t, 2, 2) AS INTEGER))")
month = "CAST(substr(t, 4, 2) AS INTEGER)"
day = "CAST(substr(t, 6, 2) AS INTEGER)"
leap = f"(({year} % 4 = 0 AND {year} % 100 <> 0) OR {year} % 400 = 0)"
last_day = (f"(CASE {month} WHEN 2 THEN 28 + {leap} WHEN 4 THEN 30 WHEN 6 THEN 30"
            f" WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END)")
weighted = " + ".join(f"CAST(substr(t, {i + 1}, 1) AS INTEGER) * {w}" for i, w in enumerate("279146358279"))
control = f"(CASE ({weighted}) % 11 WHEN 10 THEN 1 ELSE ({weighted}) % 11 END)"
expression = (f"length(t) = 13 AND t NOT GLOB '*[^0-9]*' AND substr(t, 1, 1) <> '0'"
              f" AND {month} BETWEEN 1 AND 12 AND {day} BETWEEN 1 AND {last_day}"
              f" AND {control} = CAST(substr(t, 13, 1) AS INTEGER)")
queries = {
    "floor": "SELECT count(*) FROM lines WHERE length(t) = 13",
    "cnp_is_valid": "SELECT count(*) FROM lines WHERE cnp_is_valid(t)",
    "expression": f"SELECT count(*) FROM lines WHERE {expression}",
}
counts = {name: db.execute(sql).fetchone()[0] for name, sql in queries.items()}
assert counts["cnp_is_valid"] == counts["expression"], counts
times = {name: [] for name in queries}
for _ in range(runs):
    for name, sql in queries.items():
        start = time.perf_counter()
        db.execute(sql).fetchone()
        times[name].append((time.perf_counter() - start) * 1000)
median = {name: statistics.median(values) for name, values in times.items()}
print(f"SQLite {sqlite3.sqlite_version}, {rows} rows ({counts['cnp_is_valid']} valid), median of {runs} runs:")
print(f"  count(*) WHERE length(t) = 13         {median['floor']:9.1f} ms  floor")
print(f"  count(*) WHERE cnp_is_valid(t)        {median['cnp_is_valid']:9.1f} ms  "
      f"{median['cnp_is_valid'] / median['floor']:.2f}x the floor (goal: at most 2x)")
print(f"  count(*) WHERE <rules as SQL>         {median['expression']:9.1f} ms  "
      f"cnp_is_valid {median['expression'] / median['cnp_is_valid']:.1f}x faster (goal: at least 20x)")
PYTHON
