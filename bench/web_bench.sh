#!/usr/bin/env bash
# The WebAssembly package and page beside their peers, each pair in one run
# with its runs taking turns (see the two scripts for what each times):
#
#   bench/web_node_bench.mjs   validateLines on 1,000,000 lines in Node beside
#                              the best plain-JavaScript judge and stdnum-js
#                              (goal: at least 2x faster than both); isValid
#                              per call beside the plain judge (goal: within
#                              1.5x)
#   bench/web_page_bench.mjs   cnp.html in headless chromium on a
#                              1,000,000-row CSV export beside native
#                              `cnp validate --column cnp --quiet` (goal:
#                              within 3x)
#
# and the sizes: cnp.html (goal: at most 300 KB) and the package's cnp.wasm
# gzipped (goal: at most 80 KB). Where the test of the plain paths built the
# package without WebAssembly SIMD, that package takes its turns in Node
# too.
#
#   bash bench/web_bench.sh [build] [lines] [rounds]
#
# Build first: cmake --build build --target cnp_cli cnp_web, and the npm
# modules of the tests: ctest --test-dir build -R web_npm_ci. The inputs are
# those of bench/cli_bench.sh (half valid CNPs, half random digits), made in
# a scratch directory and removed afterwards.
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
lines=${2:-1000000}
rounds=${3:-7}
cnp=$build/bin/cnp
package=$build/web/npm
page=$build/web/cnp.html
modules=$build/tests/web/modules

for needed in "$cnp" "$package/node.js" "$page" "$modules/node_modules"; do
  [ -e "$needed" ] || { echo "missing $needed: build cnp_cli and cnp_web, and run ctest -R web_npm_ci" >&2; exit 2; }
done

source bench/bench_inputs.sh

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
make_cnp_lines "$cnp" "$lines" "$scratch/lines.txt"
make_export_csv "$scratch/lines.txt" "$scratch/export.csv"

# The package without WebAssembly SIMD, where the test of the plain paths
# (ctest -L plain-paths) built it.
without_simd=$build/tests/library/without-simd/web/npm
[ -e "$without_simd/node.js" ] || without_simd=

echo "== validateLines and isValid in Node $(node --version)"
node bench/web_node_bench.mjs "$package" "$modules" "$scratch/lines.txt" "$rounds" $without_simd
echo
echo "== cnp.html in $(chromium --version 2>/dev/null | head -n 1)"
node bench/web_page_bench.mjs "$page" "$modules" "$cnp" "$scratch/export.csv" cnp 5
echo
echo "== sizes"
echo "  cnp.html                $(stat -c %s "$page") bytes (goal: at most 300000)"
echo "  cnp.wasm                $(stat -c %s "$package/cnp.wasm") bytes"
echo "  cnp.wasm gzipped        $(gzip -9 -c "$package/cnp.wasm" | wc -c) bytes (goal: at most 80000)"
