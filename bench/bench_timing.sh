# What the cnp benchmarks that time commands side by side share: the
# median and the worst of a pair's runs, and the ratio line; sourced by
# bench/register_bench.sh and bench/workbook_bench.sh.

median_ms() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }'
}

max_kb() {
  sort -n "$1" | tail -n 1
}

# ratio_line WHAT CONTENDER PEER GOAL: the contender's time over the peer's,
# against a goal of at most GOAL times the peer's.
ratio_line() {
  awk -v what="$1" -v a="$2" -v b="$3" -v goal="$4" 'BEGIN {
        ratio = a / b
        printf "  ratio (%s) %.2fx: %s %sx\n", what, ratio, (ratio <= goal ? "meets" : "misses"), goal }'
}
