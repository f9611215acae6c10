#!/usr/bin/env bash
# `python3 -m pip install .` from a copy of the source tree, offline, with
# Debian's setuptools: into a virtual environment that sees Debian's numpy
# and pandas, since Debian's own python3 refuses pip installs outside one
# (PEP 668). Then the installed module is imported from there and its
# doctests run.
#
#   pip_test.sh SOURCE_DIR SCRATCH_DIR PYTHON
set -euo pipefail

source_dir=$1 scratch=$2 python=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/source" "$scratch/run"
# The tracked files only: no build tree, nothing left by an earlier build.
git -C "$source_dir" ls-files -z --cached --others --exclude-standard \
  | (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/source")

"$python" -m venv --system-site-packages "$scratch/venv" || fail "python3 -m venv failed"
(cd "$scratch/source" && "$scratch/venv/bin/python" -m pip install --no-index --no-build-isolation . \
  > "$scratch/pip.log" 2>&1) || fail "pip install failed: $(tail -20 "$scratch/pip.log")"

cd "$scratch/run"
env -i PATH=/usr/bin:/bin PYTHONDONTWRITEBYTECODE=1 "$scratch/venv/bin/python" - "$scratch/venv" <<'PY'
import doctest
import sys

venv = sys.argv[1]
import cnp
import cnp._cnp

assert cnp._cnp.__file__.startswith(venv), cnp._cnp.__file__
assert cnp.is_valid_many(["1800101221144", "1800101221145", None]).tolist() == [True, False, False]
for module in (cnp, cnp._cnp):
    failed, attempted = doctest.testmod(module)
    assert attempted > 0 and failed == 0, module.__name__
print("ok: pip installed", cnp.__file__)
PY
