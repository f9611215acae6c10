#!/usr/bin/env bash
# Two builds side by side in one run, on the same inputs, for the figures
# that a change of the library's judge or decoder has to keep: `cnp validate
# --quiet` and `cnp decode --format json` (10 million lines), PostgreSQL's
# count(*) WHERE cnp_is_valid(t) and the Python module's is_valid_many and
# decode_many (a million texts as a pandas Series). Each figure is the median
# of RUNS runs, the two builds taking turns, so that a busy machine slows
# both alike; the ratio is this build's time over the other's.
#
# Every figure is given as CPU time (user + system of the program, of the
# PostgreSQL backend, of the Python process during the call) and as wall
# time. On a machine with more runnable processes than cores the wall time
# is mostly time spent waiting for a core, which the CPU time leaves out.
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

# One figure a line in $work/times: NAME BUILD CPU-MS WALL-MS.
record() { echo "$1 $2 $3 $4" >> "$work/times"; }

# CPU and wall milliseconds of a program, from the shell's own `time`: its
# user, system and real seconds to the millisecond.
program_milliseconds() {
  local TIMEFORMAT='%3U %3S %3R'
  { time "$@" > /dev/null 2>&1 || true; } 2> "$work/cpu"
  awk '{ printf "%.1f %.1f", ($1 + $2) * 1000, $3 * 1000 }' "$work/cpu"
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

# CPU and wall milliseconds of the query in one backend, after a run that
# warms it: the CPU time from the backend's /proc/PID/schedstat
# (nanoseconds on a core), the wall time from psql's \timing.
pg_milliseconds() {
  psql -X -q -A -t -h "$1/socket" -d postgres <<'SQL' |
SET max_parallel_workers_per_gather = 0;
SELECT pg_backend_pid() AS pid \gset
\setenv BACKEND :pid
SELECT count(*) FROM lines WHERE cnp_is_valid(t) \g /dev/null
\! awk '{ print "before", $1 }' /proc/$BACKEND/schedstat
\timing on
SELECT count(*) FROM lines WHERE cnp_is_valid(t) \g /dev/null
\timing off
\! awk '{ print "after", $1 }' /proc/$BACKEND/schedstat
SQL
    awk '$1 == "before" { before = $2 } $1 == "after" { after = $2 } $1 == "Time:" { wall = $2 }
         END { printf "%.1f %.1f", (after - before) / 1e6, wall }'
}

# The Python module of one build: both calls timed once in a fresh process,
# after a warm-up on a thousand texts.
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
    wall, cpu = time.perf_counter(), time.process_time()
    call(series)
    cpu, wall = time.process_time() - cpu, time.perf_counter() - wall
    print(name, f"{cpu * 1000:.1f}", f"{wall * 1000:.1f}")
PYTHON
}

# The builds take turns, the first of a round alternating from round to
# round, so that neither always runs on a machine the other has just warmed.
for ((run = 0; run < runs; run++)); do
  order=("$this" "$other")
  (( run % 2 == 1 )) && order=("$other" "$this")
  for build in "${order[@]}"; do
    name=this
    cluster=$work/pg0
    if [ "$build" = "$other" ]; then
      name=other
      cluster=$work/pg1
    fi
    record validate_quiet "$name" $(program_milliseconds "$build/bin/cnp" validate --quiet "$work/lines.txt")
    record decode_json "$name" $(program_milliseconds "$build/bin/cnp" decode --format json "$work/lines.txt")
    record pg_cnp_is_valid "$name" $(pg_milliseconds "$cluster")
    python_milliseconds "$build" | while read -r call cpu wall; do record "python_$call" "$name" "$cpu" "$wall"; done
  done
done

"$python" - "$work/times" "$this" "$other" "$runs" "$lines" "$rows" "$(nproc)" <<'PYTHON'
import os
import statistics
import sys

path, this, other, runs, lines, rows, cores = sys.argv[1:]
times = {}
for line in open(path):
    name, build, cpu, wall = line.split()
    figures = times.setdefault(name, {}).setdefault(build, {"cpu": [], "wall": []})
    figures["cpu"].append(float(cpu))
    figures["wall"].append(float(wall))
labels = {
    "validate_quiet": f"cnp validate --quiet, {int(lines):,} lines",
    "decode_json": f"cnp decode --format json, {int(lines):,} lines",
    "pg_cnp_is_valid": f"PostgreSQL count(*) WHERE cnp_is_valid(t), {int(rows):,} rows",
    "python_is_valid_many": f"Python is_valid_many(Series), {int(rows):,} texts",
    "python_decode_many": f"Python decode_many(Series), {int(rows):,} texts",
}
print(f"this build: {this}\nother build: {other}")
print(f"medians of {runs} alternating runs; {cores} cores, load average {os.getloadavg()[0]:.1f} at the end")
print("| what | CPU, this | CPU, other | ratio | wall, this | wall, other | ratio |")
print("|---|---:|---:|---:|---:|---:|---:|")
for name, label in labels.items():
    row = [label]
    for kind in ("cpu", "wall"):
        mine = statistics.median(times[name]["this"][kind])
        theirs = statistics.median(times[name]["other"][kind])
        row += [f"{mine:.1f} ms", f"{theirs:.1f} ms", f"{mine / theirs:.3f}"]
    print("| " + " | ".join(row) + " |")
PYTHON
