#!/usr/bin/env bash
# Times the cnp program on one 10-million-line input, side by side with
# `wc -l` (the floor of reading the file) and python-stdnum's
# stdnum.ro.cnp.is_valid (a peer), plus generation; decode and generate in
# each format beside validate and plain generate; then `validate --column`
# on a CSV export of the same CNPs beside `cut -d, -f3` (what a user would
# otherwise reach for; it judges nothing), the delimited reader beside
# libcsv; then peak memory; then, when the domain benchmark is built, the
# library's judge beside the word-wise judge and beside its verdict alone
# judged with SSE2, on the same lines.
#
#   bash bench/cli_bench.sh [path/to/cnp] [lines]
#
# Build first (cmake -S . -B build && cmake --build build). The input is
# made in a scratch directory and removed afterwards: half valid CNPs, half
# random 13-digit strings, in a random order that is the same on every run.
# The CSV holds them in its third column, `id,nume,cnp,oras`, a quarter of
# the names quoted with a comma inside.
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=${1:-build/bin/cnp}
lines=${2:-10000000}
runs=5
python=/usr/bin/python3

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if ! "$python" -c 'import stdnum.ro.cnp' 2>/dev/null; then
  as_root apt-get install -y -qq --no-install-recommends python3-stdnum
fi

source bench/bench_inputs.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
input=$scratch/input.txt

make_cnp_lines "$cnp" "$lines" "$input"
csv=$scratch/export.csv
make_export_csv "$input" "$csv"

# Warms the page cache so that every run reads the files from memory.
cat "$input" "$csv" >/dev/null

now() { date +%s%N; }

# Best wall time of $runs runs, in milliseconds.
best_ms() {
  local best= start end elapsed i
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    "$@" >/dev/null || true
    end=$(now)
    elapsed=$(((end - start) / 1000))
    if [ -z "$best" ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

peak_kb() {
  /usr/bin/time -f '%M' -o "$scratch/time" "$@" >/dev/null 2>&1 || true
  tail -n 1 "$scratch/time"
}

stdnum_count() {
  "$python" -c '
import sys
from stdnum.ro import cnp
valid = 0
with open(sys.argv[1], encoding="latin-1", newline="") as lines:
    for line in lines:
        valid += cnp.is_valid(line.rstrip("\r\n"))
print(valid)' "$input"
}

validate_to_null() { "$cnp" validate "$input" >/dev/null; }
reader_bench=$(dirname "$cnp")/csv_reader_bench

echo "input: $(wc -l <"$input") lines, $(stat -c %s "$input") bytes; best of $runs runs"
wc_ms=$(best_ms wc -l "$input")
quiet_ms=$(best_ms "$cnp" validate --quiet "$input")
output_ms=$(best_ms validate_to_null)
generate_ms=$(best_ms "$cnp" generate -n "$lines" --seed 1)
cut_ms=$(best_ms cut -d, -f3 "$csv")
column_ms=$(best_ms "$cnp" validate --column 3 "$csv")
column_name_ms=$(best_ms "$cnp" validate --column cnp "$csv")
start=$(now); stdnum_count >/dev/null; stdnum_ms=$(( ($(now) - start) / 1000000 ))

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
printf '%-40s %10s\n' "command" "ms"
printf '%-40s %10s\n' "wc -l" "$wc_ms"
printf '%-40s %10s   %sx wc -l\n' "cnp validate --quiet" "$quiet_ms" "$(ratio "$quiet_ms" "$wc_ms")"
printf '%-40s %10s   %sx --quiet\n' "cnp validate > /dev/null" "$output_ms" "$(ratio "$output_ms" "$quiet_ms")"
printf '%-40s %10s   cnp is %sx faster\n' "python-stdnum is_valid (one run)" "$stdnum_ms" \
  "$(ratio "$stdnum_ms" "$quiet_ms")"
printf '%-40s %10s   %s million CNPs/s\n' "cnp generate -n $lines --seed 1" "$generate_ms" \
  "$(awk -v n="$lines" -v ms="$generate_ms" 'BEGIN { printf "%.1f", n / ms / 1000 }')"

# Machine output beside the plain output of the same run.
for format in text csv json; do
  ms=$(best_ms "$cnp" decode --format "$format" "$input")
  printf '%-40s %10s   %sx validate > /dev/null\n' "cnp decode --format $format" "$ms" \
    "$(ratio "$ms" "$output_ms")"
done
for format in csv json; do
  ms=$(best_ms "$cnp" generate -n "$lines" --seed 1 --format "$format")
  printf '%-40s %10s   %sx generate as text\n' "cnp generate --format $format" "$ms" \
    "$(ratio "$ms" "$generate_ms")"
done

echo "CSV: $(wc -l <"$csv") rows, $(stat -c %s "$csv") bytes"
printf '%-40s %10s\n' "cut -d, -f3" "$cut_ms"
printf '%-40s %10s   %sx cut\n' "cnp validate --column 3 > /dev/null" "$column_ms" "$(ratio "$column_ms" "$cut_ms")"
printf '%-40s %10s   %sx cut\n' "cnp validate --column cnp > /dev/null" "$column_name_ms" \
  "$(ratio "$column_name_ms" "$cut_ms")"
if [ -x "$reader_bench" ]; then
  echo "column 3 picked and judged, reading alone (best of $runs):"
  "$reader_bench" "$csv" 3 "$runs" | sed 's/^/  /'
fi

echo "peak memory (maximum resident set, KiB):"
printf '  %-38s %8s\n' "cnp validate --quiet" "$(peak_kb "$cnp" validate --quiet "$input")"
printf '  %-38s %8s\n' "cnp validate" "$(peak_kb "$cnp" validate "$input")"
printf '  %-38s %8s\n' "cnp generate" "$(peak_kb "$cnp" generate -n "$lines" --seed 1)"
printf '  %-38s %8s\n' "cnp decode --format json" "$(peak_kb "$cnp" decode --format json "$input")"
printf '  %-38s %8s\n' "cnp generate --format json" \
  "$(peak_kb "$cnp" generate -n "$lines" --seed 1 --format json)"
head -n $((lines / 10)) "$input" >"$scratch/tenth.txt"
printf '  %-38s %8s\n' "cnp validate --quiet, a tenth of it" "$(peak_kb "$cnp" validate --quiet "$scratch/tenth.txt")"
printf '  %-38s %8s\n' "cnp validate --column 3" "$(peak_kb "$cnp" validate --column 3 "$csv")"
printf '  %-38s %8s\n' "cnp validate --column 3 --annotate" "$(peak_kb "$cnp" validate --column 3 --annotate "$csv")"
head -n $((lines / 10)) "$csv" >"$scratch/tenth.csv"
printf '  %-38s %8s\n' "cnp validate --column 3, a tenth" "$(peak_kb "$cnp" validate --column 3 "$scratch/tenth.csv")"
printf '  %-38s %8s\n' "cnp decode --format json, a tenth of it" \
  "$(peak_kb "$cnp" decode --format json "$scratch/tenth.txt")"

domain_bench=$(dirname "$cnp")/cnp_domain_bench
if [ -x "$domain_bench" ]; then
  echo "judge alone, the same lines (CPU time per line):"
  CNP_BENCH_INPUT=$input "$domain_bench" --benchmark_filter='^(judge|verdict)/' \
    --benchmark_enable_random_interleaving=true | grep -E 'median'
fi
