#!/usr/bin/env bash
# Reading a list, side by side in one run: `cnp validate --quiet` beside
# another build's (and beside `wc -l`, the floor: a pass over the cached
# bytes that only counts line ends), `cnp decode --format json` beside
# another build's, and `cnp generate --format json` beside `cnp generate`
# as text, the same count and seed. Each figure is the median of RUNS runs,
# the programs of a pair taking turns and the first of a pair alternating
# from run to run, so that a busy machine slows both alike. Every figure is
# given as CPU time (user + system) and as wall time.
#
#   bash bench/reading_bench.sh CNP VALIDATE-PEER DECODE-PEER [RUNS] [LINES]
#
# e.g. bash bench/reading_bench.sh build/bin/cnp /tmp/old/build/bin/cnp \
#        /tmp/base/build/bin/cnp 11
#
# validate --quiet reads two inputs of LINES lines (default 10 million):
# valid CNPs alone (`cnp generate -n LINES --seed 1`), and half valid CNPs,
# half random 13-digit strings (bench/bench_inputs.sh), which decode reads
# too. Output goes to /dev/null.
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=$(realpath "$1")
validatePeer=$(realpath "$2")
decodePeer=$(realpath "$3")
runs=${4:-11}
lines=${5:-10000000}
python=/usr/bin/python3
# shellcheck source=bench_inputs.sh
source bench/bench_inputs.sh

work=$(mktemp -d /tmp/cnp-reading-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

"$cnp" generate -n "$lines" --seed 1 > "$work/valid.txt"
make_cnp_lines "$cnp" "$lines" "$work/mixed.txt"
# The valid lines' bytes and line ends, each line 12 digits and a CR: cut
# as many lines, each judged at its first rule (the length).
sed 's/.$/\r/' "$work/valid.txt" > "$work/short.txt"
: > "$work/empty.txt"
cat "$work/valid.txt" "$work/mixed.txt" "$work/short.txt" > /dev/null

# CPU and wall milliseconds of a command, from the shell's own `time`.
milliseconds() {
  local TIMEFORMAT='%3U %3S %3R'
  { time "$@" > /dev/null 2>&1 || true; } 2> "$work/time"
  awk '{ printf "%.1f %.1f", ($1 + $2) * 1000, $3 * 1000 }' "$work/time"
}

# One figure a line in $work/times: PAIR SIDE CPU-MS WALL-MS.
record() { echo "$1 $2 $(milliseconds "${@:3}")" >> "$work/times"; }

# pair NAME RUN FIRST-COMMAND -- SECOND-COMMAND: both timed, in turn, the
# first of them alternating with the run.
pair() {
  local name=$1 run=$2
  shift 2
  local first=() second=()
  while [ "$1" != -- ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  if (( run % 2 == 0 )); then
    record "$name" contender "${first[@]}"
    record "$name" peer "${second[@]}"
  else
    record "$name" peer "${second[@]}"
    record "$name" contender "${first[@]}"
  fi
}

# What each pass over the bytes costs: commands that each do one pass more
# than the one before, one after the other in every run.
passes() {
  record pass_start contender "$cnp" validate --quiet "$work/empty.txt"
  record pass_start peer "$validatePeer" validate --quiet "$work/empty.txt"
  record pass_read contender dd if="$work/valid.txt" of=/dev/null bs=128k
  record pass_count contender wc -l "$work/valid.txt"
  record pass_cut contender "$cnp" validate --quiet "$work/short.txt"
  record pass_judge contender "$cnp" validate --quiet "$work/valid.txt"
  record pass_decode contender "$cnp" decode --format json "$work/valid.txt"
}

for ((run = 0; run < runs; run++)); do
  passes
  for input in valid mixed; do
    pair "validate_$input" "$run" "$cnp" validate --quiet "$work/$input.txt" -- \
      "$validatePeer" validate --quiet "$work/$input.txt"
    pair "floor_$input" "$run" "$cnp" validate --quiet "$work/$input.txt" -- wc -l "$work/$input.txt"
  done
  pair decode_json "$run" "$cnp" decode --format json "$work/mixed.txt" -- \
    "$decodePeer" decode --format json "$work/mixed.txt"
  pair generate_json "$run" "$cnp" generate -n "$lines" --seed 1 --format json -- \
    "$cnp" generate -n "$lines" --seed 1
done

"$python" - "$work/times" "$cnp" "$validatePeer" "$decodePeer" "$runs" "$lines" "$(nproc)" <<'PYTHON'
import os
import statistics
import sys

path, cnp, validate_peer, decode_peer, runs, lines, cores = sys.argv[1:]
lines = int(lines)
times = {}
for line in open(path):
    name, side, cpu, wall = line.split()
    figures = times.setdefault(name, {}).setdefault(side, {"cpu": [], "wall": []})
    figures["cpu"].append(float(cpu))
    figures["wall"].append(float(wall))
rows = {
    "validate_valid": (f"cnp validate --quiet, {lines:,} valid CNPs", f"{validate_peer}, the same", 1.05),
    "validate_mixed": (f"cnp validate --quiet, {lines:,} lines, half valid", f"{validate_peer}, the same", 1.05),
    "floor_valid": (f"cnp validate --quiet, {lines:,} valid CNPs", "wc -l, the same", None),
    "floor_mixed": (f"cnp validate --quiet, {lines:,} lines, half valid", "wc -l, the same", None),
    "decode_json": (f"cnp decode --format json, {lines:,} lines, half valid", f"{decode_peer}, the same", 1.05),
    "generate_json": (f"cnp generate -n {lines:,} --seed 1 --format json", "the same as text", 2.0),
}
print(f"this build: {cnp}")
print(f"medians of {runs} runs, CPU (wall) in ms, {lines:,} valid CNPs")
print("| pass | CPU | wall |")
print("|---|---:|---:|")
passes = {
    "pass_start": "start, this build: the program and its libraries loaded (an empty file)",
    "pass_read": "the kernel copies the cached file into 128 KiB blocks (dd bs=128k)",
    "pass_count": "and counts its line ends (wc -l)",
    "pass_cut": "this build: blocks read, lines cut, each judged at its length (12 digits and a CR a line)",
    "pass_judge": "this build: each line judged (validate --quiet)",
    "pass_decode": "this build: each line decoded and written as JSON (decode --format json)",
}
for name, what in passes.items():
    cpu = statistics.median(times[name]["contender"]["cpu"])
    wall = statistics.median(times[name]["contender"]["wall"])
    print(f"| {what} | {cpu:.1f} | {wall:.1f} |")
cpu = statistics.median(times["pass_start"]["peer"]["cpu"])
wall = statistics.median(times["pass_start"]["peer"]["wall"])
print(f"| start, {validate_peer}: an empty file | {cpu:.1f} | {wall:.1f} |")
print()
print(f"medians of {runs} alternating runs; {cores} cores, load average {os.getloadavg()[0]:.1f} at the end")
print("| what | against | CPU | CPU, against | ratio | wall | wall, against | ratio | goal |")
print("|---|---|---:|---:|---:|---:|---:|---:|---:|")
for name, (what, against, goal) in rows.items():
    row = [what, against]
    for kind in ("cpu", "wall"):
        mine = statistics.median(times[name]["contender"][kind])
        theirs = statistics.median(times[name]["peer"][kind])
        row += [f"{mine:.1f} ms", f"{theirs:.1f} ms", f"{mine / theirs:.3f}"]
    row.append(f"{goal}x" if goal else "")
    print("| " + " | ".join(row) + " |")
PYTHON
