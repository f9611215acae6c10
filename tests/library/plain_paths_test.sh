#!/bin/bash
# Builds the library and cnp with CNP_SIMD=OFF, the plain paths where SSE2
# would be used, as on a machine without it (and without the window, which
# also shows they build without gtkmm; the Python module and the database
# extensions, whose tests it would otherwise list, are left out), and the
# WebAssembly package and page without WebAssembly SIMD where emscripten is
# found, then runs their test suites there: of the web's, the package's
# calls and its agreement with cnp, which the module without SIMD answers;
# the browsers, the packed package and the documents' examples, which the
# module does not change, run once, in the main build.
# Usage: plain_paths_test.sh SOURCE-DIR SCRATCH-DIR
set -euo pipefail
source_dir=$1 scratch=$2
targets=(cnp_cli cnp_domain_tests cnp_cli_tests cnp_window_domain_tests)

rm -rf "$scratch"
cmake -S "$source_dir" -B "$scratch" -DCMAKE_BUILD_TYPE=Release -DCNP_SIMD=OFF -DCNP_BUILD_GUI=OFF \
      -DCNP_BUILD_PYTHON=OFF -DCNP_BUILD_POSTGRESQL=OFF -DCNP_BUILD_SQLITE=OFF \
      -DCNP_BUILD_TESTS=ON -DCNP_BUILD_BENCHMARKS=OFF > "$scratch.configure.log" 2>&1 \
  || { tail -20 "$scratch.configure.log"; exit 1; }
grep -q -- '-DCNP_NO_SIMD' "$scratch/src/cnp/CMakeFiles/cnp_objects.dir/flags.make" \
  || { echo "FAIL: CNP_SIMD=OFF did not reach the library's objects"; exit 1; }
# Read whole before searching: grep -q stops at the first match, and
# under pipefail the writer it leaves behind fails the pipe.
help=$(cmake --build "$scratch" --target help)
web=false
grep -qx '\.\.\. cnp_web' <<< "$help" && web=true
$web && targets+=(cnp_web)
cmake --build "$scratch" -j2 --target "${targets[@]}" > "$scratch.build.log" 2>&1 \
  || { tail -40 "$scratch.build.log"; exit 1; }
if $web; then
  wasm_flags=$scratch/web/wasm/CMakeFiles/cnp_wasm_objects.dir/flags.make
  [ -f "$wasm_flags" ] || { echo "FAIL: the WebAssembly module was not built"; exit 1; }
  ! grep -q -- '-msimd128' "$wasm_flags" \
    || { echo "FAIL: CNP_SIMD=OFF did not keep SIMD out of the WebAssembly module"; exit 1; }
fi
ctest --test-dir "$scratch" -j2 --output-on-failure \
      -E 'configure|consumer|packages|desktop|metainfo|licence|install|completion|library_|web_page|web_packed|web_docs'
