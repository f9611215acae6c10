#!/usr/bin/env bash
# The packed npm package as a user gets it: cnp-tools-VERSION.tgz installed
# into a scratch project with npm, the TypeScript consumer type-checked by
# tsc against the installed types, then run by node.
#
#   packed_test.sh TARBALL MODULES_DIR SCRATCH_DIR
set -euo pipefail

tarball=$1 modules=$2 scratch=$3
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch"
printf '{ "name": "consumer", "private": true, "type": "module" }\n' > package.json
npm install --no-audit --no-fund --prefer-offline "$tarball" > npm.log 2>&1 \
  || { cat npm.log >&2; echo "FAIL: npm install $tarball" >&2; exit 1; }
[ -f node_modules/cnp-tools/cnp.wasm ] || { echo "FAIL: the installed package has no cnp.wasm" >&2; exit 1; }
cp "$here/consumer/consumer.ts" "$here/consumer/tsconfig.json" .
node "$modules/typescript/bin/tsc" -p . || { echo "FAIL: tsc refused the consumer" >&2; exit 1; }
node consumer.js
