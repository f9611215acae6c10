#!/bin/bash
# What compiling the rules into libcnp costs where it matters, side by side
# in one run:
# - `cnp validate --quiet` of this tree beside the same command built from
#   another revision (by default main) in a scratch folder, best of N
#   alternating runs on the same cached 10-million-line file;
# - cnp::isValid called through the shared library beside the same verdict
#   inline (build/bin/cnp_library_verdict_bench).
#
#     bash bench/library_bench.sh [BUILD-DIR] [REVISION] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
revision=${2:-main}
runs=${3:-11}
scratch=$(mktemp -d /tmp/cnp-library-bench-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

git -C "$here" archive "$revision" | tar -x -C "$scratch"
cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DCNP_BUILD_TESTS=OFF \
      -DCNP_BUILD_BENCHMARKS=OFF -DCNP_BUILD_GUI=OFF > /dev/null 2>&1 \
  || cmake -S "$scratch" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DCNP_BUILD_TESTS=OFF \
           -DCNP_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build "$scratch/build" -j2 --target cnp_cli > /dev/null

input=$scratch/lines.txt
"$build/bin/cnp" generate -n 5000000 --seed 1 > "$scratch/valid.txt"
awk 'BEGIN { srand(7); for (i = 0; i < 5000000; i++) { s = ""; for (j = 0; j < 13; j++) s = s int(rand() * 10); print s } }' \
    > "$scratch/random.txt"
paste -d '\n' "$scratch/valid.txt" "$scratch/random.txt" > "$input"
cat "$input" > /dev/null

milliseconds() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null || true
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 ))
}

best_new=999999999 best_old=999999999
for ((i = 0; i < runs; i++)); do
    t=$(milliseconds "$build/bin/cnp" validate --quiet "$input")
    (( t < best_new )) && best_new=$t
    t=$(milliseconds "$scratch/build/bin/cnp" validate --quiet "$input")
    (( t < best_old )) && best_old=$t
done
awk -v new="$best_new" -v old="$best_old" -v runs="$runs" -v rev="$revision" 'BEGIN {
    printf "cnp validate --quiet, 10 million lines, best of %d alternating runs:\n", runs
    printf "  this tree   %8.1f ms\n  %-10s  %8.1f ms\n  ratio       %8.3f\n", new / 1000, rev, old / 1000, new / old
}'

CNP_BENCH_INPUT=$input "$build/bin/cnp_library_verdict_bench" \
    --benchmark_enable_random_interleaving=true --benchmark_format=console 2>/dev/null \
  | grep -E '_median|Benchmark'
