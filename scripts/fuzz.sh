#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a number of
# minutes (default 1), starting from the committed seed corpus. New inputs
# go to a scratch corpus under build-fuzz/, so the committed one stays small.
# A crash leaves its input in build-fuzz/findings/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-1}"
targets=(decoder generator cli)

CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCNP_FUZZ=ON -DCNP_BUILD_TESTS=OFF -DCNP_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}"

mkdir -p build-fuzz/findings
for target in "${targets[@]}"; do
  scratch="build-fuzz/corpus/$target"
  mkdir -p "$scratch"
  echo "== $target: $minutes min"
  "build-fuzz/bin/${target}_fuzz" "$scratch" "fuzz/corpus/$target" \
    -max_total_time=$((minutes * 60)) -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target-" 2>&1 \
    | grep -E "^(stat::number_of_executed_units|stat::new_units_added|==.*ERROR|SUMMARY)|Done [0-9]+ runs"
done
