#!/usr/bin/env bash
# Times `cnp generate` with and without --unique, side by side: the default
# birth range, where repeats are rare, and a range whose possible CNPs are
# barely more than those asked for, where --unique shuffles them all. The
# runs of a round alternate, so that a busy machine weighs on both alike.
# Then the peak memory of --unique for a tenth of the CNPs and for all.
#
#   bash bench/generate_bench.sh [path/to/cnp] [count]
#
# Build first (cmake -S . -B build && cmake --build build --target cnp_cli).
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=${1:-build/bin/cnp}
count=${2:-10000000}
runs=5
today=2024-06-15
# 2000 to 2027 holds 10227 days; with the sex and county fixed, that is
# 10227 * 999 = 10216773 possible CNPs.
tight=(--born 2000..2027 --sex m --county Cluj)

now() { date +%s%N; }

elapsed_ms() {
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  echo $(((end - start) / 1000000))
}

peak_kb() {
  local scratch
  scratch=$(mktemp)
  /usr/bin/time -f '%M' -o "$scratch" "$@" >/dev/null
  tail -n 1 "$scratch"
  rm -f "$scratch"
}

declare -A best
commands=(plain unique tight_plain tight_unique)
run() {
  case $1 in
  plain) "$cnp" generate -n "$count" --seed 1 --today "$today" ;;
  unique) "$cnp" generate -n "$count" --seed 1 --today "$today" --unique ;;
  tight_plain) "$cnp" generate -n "$count" --seed 1 "${tight[@]}" ;;
  tight_unique) "$cnp" generate -n "$count" --seed 1 "${tight[@]}" --unique ;;
  esac
}

for ((round = 0; round < runs; round++)); do
  for name in "${commands[@]}"; do
    ms=$(elapsed_ms run "$name")
    if [ -z "${best[$name]:-}" ] || [ "$ms" -lt "${best[$name]}" ]; then best[$name]=$ms; fi
  done
done

rate() { awk -v n="$count" -v ms="$1" 'BEGIN { printf "%.1f", n / ms / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "cnp generate -n $count --seed 1, output to /dev/null; best of $runs runs"
printf '%-58s %8s %10s %8s\n' "options" "ms" "M CNPs/s" "ratio"
printf '%-58s %8s %10s %8s\n' "--today $today" "${best[plain]}" "$(rate "${best[plain]}")" "1.00"
printf '%-58s %8s %10s %8s\n' "--today $today --unique" "${best[unique]}" "$(rate "${best[unique]}")" \
  "$(ratio "${best[unique]}" "${best[plain]}")"
printf '%-58s %8s %10s %8s\n' "${tight[*]}" "${best[tight_plain]}" "$(rate "${best[tight_plain]}")" "1.00"
printf '%-58s %8s %10s %8s\n' "${tight[*]} --unique" "${best[tight_unique]}" \
  "$(rate "${best[tight_unique]}")" "$(ratio "${best[tight_unique]}" "${best[tight_plain]}")"

echo "peak memory (maximum resident set, KiB):"
printf '  %-56s %8s\n' "--unique -n $((count / 10))" \
  "$(peak_kb "$cnp" generate -n $((count / 10)) --seed 1 --today "$today" --unique)"
printf '  %-56s %8s\n' "--unique -n $count" \
  "$(peak_kb "$cnp" generate -n "$count" --seed 1 --today "$today" --unique)"
printf '  %-56s %8s\n' "${tight[*]} --unique -n $count" \
  "$(peak_kb "$cnp" generate -n "$count" --seed 1 "${tight[@]}" --unique)"
printf '  %-56s %8s\n' "without --unique -n $count" \
  "$(peak_kb "$cnp" generate -n "$count" --seed 1 --today "$today")"
