#!/usr/bin/env bash
# Times the options of `cnp` that clean registers beside the command without
# them, on the 10-million-row CSV export of bench/cli_bench.sh, each pair in
# the same run with its runs alternating: median wall time of 5 runs and the
# peak memory (maximum resident set, /usr/bin/time) of the worst run; also the
# median CPU time (user + system), which other work on the machine disturbs
# less than the wall time.
#
#   validate --column cnp --annotate   beside  decode --column cnp --annotate   goal: at most 3x
#   validate --column cnp              beside  the same with --only-invalid     goal: at most 1.1x
#   validate --column cnp --quiet      beside  the same with --summary          goal: at most 1.1x
#
#   bash bench/register_bench.sh [path/to/cnp] [rows]
#
# Build first (cmake -S . -B build && cmake --build build --target cnp_cli).
# A pair whose options the cnp given does not take is skipped with a line
# that says so. Output goes to /dev/null. The files are made in a scratch
# directory and removed afterwards.
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=${1:-build/bin/cnp}
rows=${2:-10000000}
runs=5

source bench/bench_inputs.sh
source bench/bench_timing.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
lines=$scratch/lines.txt
csv=$scratch/export.csv
make_cnp_lines "$cnp" "$rows" "$lines"
make_export_csv "$lines" "$csv"
rm "$lines"
# Warms the page cache so that every run reads the file from memory.
cat "$csv" >/dev/null

# A two-row export on which to ask whether cnp takes some options.
probe=$scratch/probe.csv
printf 'cnp\n1800101221144\n' >"$probe"

# takes OPTIONS...: whether `cnp OPTIONS probe.csv` runs (status 0 or 1; a
# refused option is status 2).
takes() {
  local status=0
  "$cnp" "$@" "$probe" >/dev/null 2>&1 || status=$?
  [ "$status" -le 1 ]
}

# run_once NAME OPTIONS...: runs cnp once on the CSV, appending its wall
# time in microseconds to NAME.ms, its CPU time in microseconds to NAME.cpu
# and its peak memory in KiB to NAME.kb. A
# run that fails (status 2 or more, not the 1 of invalid CNPs) ends the
# benchmark: its time would mean nothing.
run_once() {
  local name=$1 start end status=0
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$scratch/$name.time" "$cnp" "$@" "$csv" >/dev/null 2>"$scratch/$name.err" ||
    status=$?
  end=$(date +%s%N)
  if [ "$status" -gt 1 ]; then
    echo "cnp $* failed with status $status:" >&2
    cat "$scratch/$name.err" >&2
    exit 1
  fi
  echo $(((end - start) / 1000)) >>"$scratch/$name.ms"
  tail -n 1 "$scratch/$name.time" | awk -v kb="$scratch/$name.kb" -v cpu="$scratch/$name.cpu" '{
      print $1 >>kb; printf "%d\n", ($2 + $3) * 1000000 >>cpu }'
}

# pair GOAL "PEER OPTIONS" "OPTIONS": times both, alternating, and prints
# each one's median and peak memory and the ratio against the goal.
pair() {
  local goal=$1 peer=$2 contender=$3 i
  # shellcheck disable=SC2086  # the options are words
  if ! takes $contender; then
    printf '%s: skipped, %s does not take these options\n\n' "cnp $contender" "$cnp"
    return
  fi
  rm -f "$scratch"/peer.* "$scratch"/contender.*
  for ((i = 0; i < runs; i++)); do
    # shellcheck disable=SC2086
    run_once peer $peer
    # shellcheck disable=SC2086
    run_once contender $contender
  done
  local name
  for name in peer contender; do
    printf '  %-52s %9s ms %9s ms CPU %8s KiB\n' "cnp ${!name}" "$(median_ms "$scratch/$name.ms")" \
      "$(median_ms "$scratch/$name.cpu")" "$(max_kb "$scratch/$name.kb")"
  done
  ratio_line wall "$(median_ms "$scratch/contender.ms")" "$(median_ms "$scratch/peer.ms")" "$goal"
  ratio_line CPU "$(median_ms "$scratch/contender.cpu")" "$(median_ms "$scratch/peer.cpu")" "$goal"
  echo
}

echo "CSV: $(wc -l <"$csv") records, $(stat -c %s "$csv") bytes; median of $runs alternating runs (wall, CPU)," \
  "peak memory of the worst run"
pair 3 "validate --column cnp --annotate" "decode --column cnp --annotate"
pair 1.1 "validate --column cnp" "validate --column cnp --only-invalid"
pair 1.1 "validate --column cnp --quiet" "validate --column cnp --quiet --summary"
