#!/usr/bin/env bash
# Installs the npm modules the web tests and benchmarks need, exactly as
# this directory's lock file names them, into MODULES_DIR with npm ci. A
# directory already installed from the same lock file is kept.
#
#   npm_ci.sh SOURCE_DIR MODULES_DIR
set -euo pipefail

source_dir=$1 modules=$2
mkdir -p "$modules"
if cmp -s "$source_dir/package-lock.json" "$modules/package-lock.json" && [ -d "$modules/node_modules" ]; then
  exit 0
fi
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$modules/"
cd "$modules"
npm ci --no-audit --no-fund --loglevel=error
