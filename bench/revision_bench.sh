#!/usr/bin/env bash
# The column calls of the Python module and PostgreSQL's cnp_is_valid of
# this tree beside the same built from another revision (by default main)
# in a scratch folder, side by side in one run, on one million texts: half
# valid CNPs, half random 13-digit strings.
#
#   Python      is_valid_many and decode_many over a pandas Series of str
#               and over a numpy array of dtype U13: each round runs every
#               call in a fresh process of each tree in turn, the median of
#               5 calls a process; the figure is the median over the rounds.
#   PostgreSQL  count(*) WHERE cnp_is_valid(t) in two databases of one
#               cluster, one with each tree's extension (the other's named
#               cnp_peer), the statements of a round in turn in one session.
#
#     bash bench/revision_bench.sh [BUILD-DIR] [REVISION] [ROUNDS]
#
# Build first (cnp_cli, cnp_python and cnp_postgresql of BUILD-DIR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
revision=${2:-main}
rounds=${3:-7}
python=/usr/bin/python3
# shellcheck source=../tests/postgresql/cluster.sh
source "$here/tests/postgresql/cluster.sh"

work=$(mktemp -d /tmp/cnp-revision-bench.XXXXXX)
bin=
finish() {
  [ -z "$bin" ] || cnp_cluster_stop "$work" "$bin"
  rm -rf "$work"
}
trap finish EXIT

peer=$work/peer
mkdir -p "$peer"
git -C "$here" archive "$revision" | tar -x -C "$peer"
cmake -S "$peer" -B "$peer/build" -DCMAKE_BUILD_TYPE=Release -DCNP_BUILD_TESTS=OFF -DCNP_BUILD_BENCHMARKS=OFF \
  -DCNP_BUILD_GUI=OFF > /dev/null
cmake --build "$peer/build" -j2 --target cnp_python cnp_postgresql > /dev/null

"$build/bin/cnp" generate -n 500000 --seed 2 |
  awk 'BEGIN { srand(1) }
       { other = sprintf("%06d%07d", int(rand() * 1000000), int(rand() * 10000000))
         if (rand() < 0.5) print $0 "\n" other; else print other "\n" $0 }' > "$work/lines.txt"

# One process: the median time of 5 calls of each column call, in ms.
cat > "$work/columns.py" << 'PYTHON'
import statistics, sys, time
import numpy as np
import pandas as pd
import cnp

series = pd.read_csv(sys.argv[1], header=None, names=["cnp"], dtype=str)["cnp"]
array = series.to_numpy(dtype="U13")
calls = {
    "is_valid_many(Series)": lambda: cnp.is_valid_many(series),
    "is_valid_many(U13)": lambda: cnp.is_valid_many(array),
    "decode_many(Series)": lambda: cnp.decode_many(series),
    "decode_many(U13)": lambda: cnp.decode_many(array),
}
for name, call in calls.items():
    times = []
    for _ in range(5):
        start = time.perf_counter()
        call()
        times.append(time.perf_counter() - start)
    print(f"{name}\t{statistics.median(times) * 1000:.2f}")
PYTHON

: > "$work/python.tsv"
for ((round = 0; round < rounds; round++)); do
  for tree in this peer; do
    modules=$build/python
    [ "$tree" = this ] || modules=$peer/build/python
    PYTHONPATH=$modules "$python" "$work/columns.py" "$work/lines.txt" | sed "s/^/$tree\t/" >> "$work/python.tsv"
  done
done

# The peer's extension under another name, beside this tree's.
bin=$(cnp_tree "$work" "$(pg_config --bindir)" "$build/lib/postgresql")
version=$(basename "$(dirname "$bin")")
cp "$peer/build/lib/postgresql/cnp.so" "$(dirname "$bin")/lib/cnp_peer.so"
extensions=$work/tree/share/postgresql/$version/extension
sed "s|/cnp'|/cnp_peer'|" "$peer/extensions/postgresql/cnp.control" > "$extensions/cnp_peer.control"
cp "$peer/extensions/postgresql/cnp--1.0.sql" "$extensions/cnp_peer--1.0.sql"
cnp_cluster_start "$work" "$bin"

psql_quiet() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }
for tree in this peer; do
  extension=cnp
  [ "$tree" = this ] || extension=cnp_peer
  psql_quiet -d postgres -c "CREATE DATABASE $tree"
  psql_quiet -d "$tree" > /dev/null << SQL
CREATE EXTENSION $extension;
CREATE TABLE lines (t text);
COPY lines FROM '$work/lines.txt';
VACUUM ANALYZE lines;
SQL
done
{
  for ((round = 0; round < rounds; round++)); do
    for tree in this peer; do
      echo "\\c $tree"
      echo "SET max_parallel_workers_per_gather = 0;"
      echo "SELECT count(*) FROM lines WHERE cnp_is_valid(t);"   # loads the module, warms the cache
      echo "\\echo $tree"
      echo "SELECT count(*) FROM lines WHERE cnp_is_valid(t);"
    done
  done
} > "$work/bench.sql"
psql_quiet -d postgres -c '\timing on' -f "$work/bench.sql" > "$work/timings.txt"

"$python" - "$work/python.tsv" "$work/timings.txt" "$revision" "$rounds" << 'PYTHON'
import statistics, sys

python, timings, revision, rounds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
times = {}
for line in open(python):
    tree, name, ms = line.rstrip("\n").split("\t")
    times.setdefault(name, {}).setdefault(tree, []).append(float(ms))
label = None
for line in open(timings):
    line = line.strip()
    if line in ("this", "peer"):
        label = line
    elif line.startswith("Time:") and label:
        times.setdefault("PostgreSQL cnp_is_valid(t)", {}).setdefault(label, []).append(float(line.split()[1]))
        label = None
print(f"1,000,000 texts; medians of {rounds} alternating rounds")
print(f"| what | this tree | {revision} | ratio |")
print("|---|---:|---:|---:|")
for name, trees in times.items():
    this, peer = statistics.median(trees["this"]), statistics.median(trees["peer"])
    print(f"| {name} | {this:.1f} ms | {peer:.1f} ms | {this / peer:.3f} |")
PYTHON
