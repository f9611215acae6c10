#!/usr/bin/env bash
# Times `cnp validate` on hostile inputs of 10 MB beside a normal input of
# the same size, in one run: each is read in time linear in its size and in
# bounded memory. Best of 5 runs on the cached files, and the peak memory
# (maximum resident set) of one run.
#
#   bash bench/hostile_input_bench.sh [path/to/cnp]
#
# Column mode (--column 1 --no-header --quiet):
#   normal CSV          rows "CNP,"Pop, Ion",Iasi", a quote in every row
#   unclosed quotes     rows "x"x,"  : every row opens a quote never closed
#   one open quote      a lone " on the first line, then normal rows
#   one long line       10 MB without a line end
# Line mode (--quiet):
#   normal lines        one CNP a line
#   one long line       10 MB without a line end
#   control bytes       lines of ESC, CR and tabs (echoed, to /dev/null)
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=${1:-build/bin/cnp}
size=$((10 * 1024 * 1024))
runs=5

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# yes ends by SIGPIPE once head has enough: not a failure here.
set +o pipefail
fill() {  # fill FILE: repeats standard input's line up to $size bytes
  yes "$(cat)" | head -c "$size" > "$1"
}
echo '1800101221144,"Pop, Ion",Iasi' | fill "$scratch/normal.csv"
echo '"x"x,"' | fill "$scratch/unclosed.csv"
{ echo '"'; yes '1800101221144,"Pop, Ion",Iasi' | head -c "$size"; } > "$scratch/open.csv"
head -c "$size" /dev/zero | tr '\0' 7 > "$scratch/long.txt"
echo 1800101221144 | fill "$scratch/normal.txt"
printf '\033[2J\r\t1800101221144\n' | fill "$scratch/control.txt"
set -o pipefail

best() {  # best ARGS...: best time in ms of $runs runs
  local best_ms=
  for _ in $(seq "$runs"); do
    local start end ms
    start=$(date +%s%N)
    "$cnp" "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
  done
  echo "$best_ms"
}

peak() {  # peak ARGS...: maximum resident set in KB
  { /usr/bin/time -f %M "$cnp" "$@" 2>&1 > /dev/null || true; } | tail -n 1
}

row() {  # row NAME PEER_MS ARGS...
  local name=$1 peer=$2
  shift 2
  local ms kb
  ms=$(best "$@")
  kb=$(peak "$@")
  awk -v n="$name" -v ms="$ms" -v p="$peer" -v kb="$kb" \
    'BEGIN { printf "| %s | %d ms | %.1fx | %.1f MB |\n", n, ms, (p > 0 ? ms / p : 1), kb / 1024 }'
}

echo "| input (10 MB) | time | against normal | peak memory |"
echo "|---|---|---|---|"
column=(validate --column 1 --no-header --quiet)
normal_csv=$(best "${column[@]}" "$scratch/normal.csv")
row "CSV, normal" "$normal_csv" "${column[@]}" "$scratch/normal.csv"
row "CSV, unclosed quote on every row" "$normal_csv" "${column[@]}" "$scratch/unclosed.csv"
row "CSV, one quote open from row 1" "$normal_csv" "${column[@]}" "$scratch/open.csv"
row "CSV, one line" "$normal_csv" "${column[@]}" "$scratch/long.txt"
lines=(validate --quiet)
normal_txt=$(best "${lines[@]}" "$scratch/normal.txt")
row "lines, normal" "$normal_txt" "${lines[@]}" "$scratch/normal.txt"
row "lines, one line" "$normal_txt" "${lines[@]}" "$scratch/long.txt"
row "lines, control bytes, verdicts echoed" "$normal_txt" validate "$scratch/control.txt"
