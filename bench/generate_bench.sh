#!/usr/bin/env bash
# Times `cnp generate` with and without --unique, side by side: the default
# birth range, where repeats are rare, and a range whose possible CNPs are
# barely more than those asked for, where --unique shuffles them all. The
# runs of a round alternate, so that a busy machine weighs on both alike.
# Each run is timed twice: wall-clock, and CPU (user + system), which a
# machine shared with other work disturbs less. Given a second program
# (PEER, e.g. an earlier build), every round runs its commands too, beside
# the first's. Then the peak memory of --unique for a tenth of the CNPs and
# for all.
#
#   bash bench/generate_bench.sh [path/to/cnp] [count] [path/to/peer/cnp]
#
# Build first (cmake -S . -B build && cmake --build build --target cnp_cli).
set -euo pipefail

cd "$(dirname "$0")/.."
cnp=${1:-build/bin/cnp}
count=${2:-10000000}
peer=${3:-}
runs=5
today=2024-06-15
# 2000 to 2027 holds 10227 days; with the sex and county fixed (a fixed
# county holds also after 2024-05-08), that is 10227 * 999 = 10216773
# possible CNPs.
tight=(--born 2000..2027 --sex m --county Cluj)

# "wall_ms cpu_ms" of one run.
timed() {
  local TIMEFORMAT='%R %U %S' times
  times=$({ time "$@" >/dev/null 2>/dev/null; } 2>&1)
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' <<<"$times"
}

peak_kb() {
  local scratch
  scratch=$(mktemp)
  /usr/bin/time -f '%M' -o "$scratch" "$@" >/dev/null
  tail -n 1 "$scratch"
  rm -f "$scratch"
}

run() {
  local program=$1 name=$2
  case $name in
  plain) "$program" generate -n "$count" --seed 1 --today "$today" ;;
  unique) "$program" generate -n "$count" --seed 1 --today "$today" --unique ;;
  tight_plain) "$program" generate -n "$count" --seed 1 "${tight[@]}" ;;
  tight_unique) "$program" generate -n "$count" --seed 1 "${tight[@]}" --unique ;;
  esac
}

declare -A wall cpu
commands=(plain unique tight_plain tight_unique)
programs=(cnp)
if [ -n "$peer" ]; then programs+=(peer); fi
for ((round = 0; round < runs; round++)); do
  for name in "${commands[@]}"; do
    for which in "${programs[@]}"; do
      program=$cnp
      if [ "$which" = peer ]; then program=$peer; fi
      read -r ms cpu_ms < <(timed run "$program" "$name")
      key=$which.$name
      if [ -z "${wall[$key]:-}" ] || [ "$ms" -lt "${wall[$key]}" ]; then wall[$key]=$ms; fi
      if [ -z "${cpu[$key]:-}" ] || [ "$cpu_ms" -lt "${cpu[$key]}" ]; then cpu[$key]=$cpu_ms; fi
    done
  done
done

rate() { awk -v n="$count" -v ms="$1" 'BEGIN { printf "%.1f", n / ms / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

report() {
  local which=$1 label=$2
  echo "$label"
  printf '%-54s %8s %8s %10s %8s\n' "options" "wall ms" "CPU ms" "M CNPs/s" "ratio"
  printf '%-54s %8s %8s %10s %8s\n' "--today $today" "${wall[$which.plain]}" "${cpu[$which.plain]}" \
    "$(rate "${wall[$which.plain]}")" "1.00"
  printf '%-54s %8s %8s %10s %8s\n' "--today $today --unique" "${wall[$which.unique]}" \
    "${cpu[$which.unique]}" "$(rate "${wall[$which.unique]}")" \
    "$(ratio "${wall[$which.unique]}" "${wall[$which.plain]}")"
  printf '%-54s %8s %8s %10s %8s\n' "${tight[*]}" "${wall[$which.tight_plain]}" \
    "${cpu[$which.tight_plain]}" "$(rate "${wall[$which.tight_plain]}")" "1.00"
  printf '%-54s %8s %8s %10s %8s\n' "${tight[*]} --unique" "${wall[$which.tight_unique]}" \
    "${cpu[$which.tight_unique]}" "$(rate "${wall[$which.tight_unique]}")" \
    "$(ratio "${wall[$which.tight_unique]}" "${wall[$which.tight_plain]}")"
}

echo "cnp generate -n $count --seed 1, output to /dev/null; best of $runs runs (load: $(cut -d' ' -f1-3 /proc/loadavg))"
report cnp "$cnp"
if [ -n "$peer" ]; then report peer "$peer (peer)"; fi

echo "peak memory of $cnp (maximum resident set, KiB):"
printf '  %-56s %8s\n' "--unique -n $((count / 10))" \
  "$(peak_kb "$cnp" generate -n $((count / 10)) --seed 1 --today "$today" --unique)"
printf '  %-56s %8s\n' "--unique -n $count" \
  "$(peak_kb "$cnp" generate -n "$count" --seed 1 --today "$today" --unique)"
printf '  %-56s %8s\n' "${tight[*]} --unique -n $count" \
  "$(peak_kb "$cnp" generate -n "$count" --seed 1 "${tight[@]}" --unique)"
printf '  %-56s %8s\n' "without --unique -n $count" \
  "$(peak_kb "$cnp" generate -n "$count" --seed 1 --today "$today")"
