#!/usr/bin/env bash
# Two builds side by side in one run, on the same inputs, for the figures
# that a change of the library's judge or decoder has to keep: `cnp validate
# --quiet` and `cnp decode --format json` (10 million lines), PostgreSQL's
# count(*) WHERE cnp_is_valid(t) and the Python module's is_valid_many and
# decode_many (a million texts as a pandas Series). Each figure is the median
# of RUNS runs, the two builds taking turns, so that a busy machine slows
# both alike; the ratio is this build's time over the other's.
#
#   bash bench/builds_bench.sh BUILD OTHER-BUILD [RUNS] [LINES] [ROWS]
#
# e.g. bash bench/builds_bench.sh build ../main/build 11
#
# Both builds need the program, the PostgreSQL extension and the Python
# module (cmake --build BUILD). Every input is half valid CNPs, half random
# 13-digit strings (bench/bench_inputs.sh). PostgreSQL runs two scratch
# clusters (tests/postgresql/cluster.sh), one a build, stopped at the end.
set -euo pipefail

cd "$(dirname "$0")/.."
this=$(cd "$1" && pwd)
other=$(cd "$2" && pwd)
runs=${3:-11}
lines=${4:-10000000}
rows=${5:-1000000}
python=/usr/bin/python3
# shellcheck source=bench_inputs.sh
source bench/bench_inputs.sh
# shellcheck source=../tests/postgresql/cluster.sh
source tests/postgresql/cluster.sh

work=$(mktemp -d /tmp/cnp-builds-bench.XXXXXX)
bins=()
finish() {
  local i
  for i in "${!bins[@]}"; do
    cnp_cluster_stop "$work/pg$i" "${bins[$i]}"
  done
  rm -rf "$work"
}
trap finish EXIT

make_cnp_lines "$this/bin/cnp" "$lines" "$work/lines.txt"
make_cnp_lines "$this/bin/cnp" "$rows" "$work/rows.txt"
chmod 755 "$work"
chmod 644 "$work/rows.txt"
cat "$work/lines.txt" "$work/rows.txt" > /dev/null

# One figure a line in $work/times: NAME BUILD MILLISECONDS.
record() { echo "$1 $2 $3" >> "$work/times"; }

milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null || true
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f", ns / 1e6 }'
}

# The PostgreSQL clusters, one a build, with the same table.
for i in 0 1; do
  build=$this
  [ "$i" -eq 1 ] && build=$other
  mkdir -p "$work/pg$i"
  bins[$i]=$(cnp_tree "$work/pg$i" "$(pg_config --bindir)" "$build/lib/postgresql")
  cnp_cluster_start "$work/pg$i" "${bins[$i]}"
  psql -X -q -v ON_ERROR_STOP=1 -h "$work/pg$i/socket" -d postgres > /dev/null <<SQL
CREATE EXTENSION cnp;
CREATE TABLE lines (t text);
COPY lines FROM '$work/rows.txt';
VACUUM ANALYZE lines;
SQL
done

pg_milliseconds() {
  psql -X -q -h "$1/socket" -d postgres \
    -c 'SET max_parallel_workers_per_gather = 0' -c '\timing on' \
    -c 'SELECT count(*) FROM lines WHERE cnp_is_valid(t)' |
    awk '/^Time:/ { print $2 }'
}

# The Python module of one build: both calls timed once in a fresh process.
python_milliseconds() {
  PYTHONPATH=$1/python "$python" - "$work/rows.txt" <<'PYTHON'
import sys
import time

import pandas as pd

import cnp

series = pd.read_csv(sys.argv[1], header=None, names=["cnp"], dtype=str)["cnp"]
cnp.is_valid_many(series[:1000])
cnp.decode_many(series[:1000])
for name, call in (("is_valid_many", cnp.is_valid_many), ("decode_many", cnp.decode_many)):
    start = time.perf_counter()
    call(series)
    print(name, f"{(time.perf_counter() - start) * 1000:.1f}")
PYTHON
}

for ((run = 0; run < runs; run++)); do
  for build in "$this" "$other"; do
    name=this
    [ "$build" = "$other" ] && name=other
    record validate_quiet "$name" "$(milliseconds "$build/bin/cnp" validate --quiet "$work/lines.txt")"
    record decode_json "$name" "$(milliseconds "$build/bin/cnp" decode --format json "$work/lines.txt")"
    cluster=$work/pg0
    [ "$name" = other ] && cluster=$work/pg1
    record pg_cnp_is_valid "$name" "$(pg_milliseconds "$cluster")"
    python_milliseconds "$build" | while read -r call elapsed; do record "python_$call" "$name" "$elapsed"; done
  done
done

"$python" - "$work/times" "$this" "$other" "$runs" "$lines" "$rows" "$(nproc)" <<'PYTHON'
import os
import statistics
import sys

path, this, other, runs, lines, rows, cores = sys.argv[1:]
times = {}
for line in open(path):
    name, build, elapsed = line.split()
    times.setdefault(name, {}).setdefault(build, []).append(float(elapsed))
labels = {
    "validate_quiet": f"cnp validate --quiet, {int(lines):,} lines",
    "decode_json": f"cnp decode --format json, {int(lines):,} lines",
    "pg_cnp_is_valid": f"PostgreSQL count(*) WHERE cnp_is_valid(t), {int(rows):,} rows",
    "python_is_valid_many": f"Python is_valid_many(Series), {int(rows):,} texts",
    "python_decode_many": f"Python decode_many(Series), {int(rows):,} texts",
}
print(f"this build: {this}\nother build: {other}")
print(f"medians of {runs} alternating runs; {cores} cores, load average {os.getloadavg()[0]:.1f} at the end")
print("| what | this build | other build | ratio |")
print("|---|---:|---:|---:|")
for name, label in labels.items():
    mine = statistics.median(times[name]["this"])
    theirs = statistics.median(times[name]["other"])
    print(f"| {label} | {mine:.1f} ms | {theirs:.1f} ms | {mine / theirs:.3f} |")
PYTHON
