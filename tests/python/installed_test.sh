#!/usr/bin/env bash
# Installs the Python module and the library with `cmake --install` into a
# scratch root (DESTDIR, prefix /usr), then imports the module from there
# with nothing of the build tree on the path, and runs its doctests.
#
#   installed_test.sh BUILD_DIR SCRATCH_DIR PYTHON
set -euo pipefail

build_dir=$1 scratch=$2 python=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$scratch"
mkdir -p "$scratch/run"
for component in library python; do
  DESTDIR=$scratch/root cmake --install "$build_dir" --prefix /usr --component "$component" \
    > "$scratch/install-$component.log" || fail "cmake --install of $component failed"
done

site=$scratch/root/usr/lib/python3/dist-packages
for file in __init__.py __init__.pyi _cnp.pyi py.typed; do
  [ -f "$site/cnp/$file" ] || fail "cnp/$file was not installed"
done
compiled=$(find "$site/cnp" -name '_cnp.cpython-*.so')
[ -n "$compiled" ] || fail "the compiled module was not installed"
# The installed module finds libcnp beside it, not in the build tree.
read -r soname loaded < <(ldd "$compiled" | awk '$1 ~ /^libcnp\.so\./ { print $1, $3 }') || true
[ -n "${loaded:-}" ] && [ "$(realpath "$loaded")" = "$(realpath "$scratch/root/usr/lib/$soname")" ] \
  || fail "the installed module does not load the installed libcnp but ${loaded:-none}"

cd "$scratch/run"
env -i PATH=/usr/bin:/bin PYTHONPATH="$site" PYTHONDONTWRITEBYTECODE=1 "$python" - "$site" "$build_dir" <<'PY'
import doctest
import os
import sys

site, build_dir = sys.argv[1], sys.argv[2]
assert os.path.join(build_dir, "python") not in sys.path, sys.path
import cnp
import cnp._cnp

assert cnp.__file__.startswith(site), cnp.__file__
assert cnp._cnp.__file__.startswith(site), cnp._cnp.__file__
assert cnp.is_valid("1800101221144") and not cnp.is_valid("1800101221145")
assert cnp.reason("180010122114") == "expected 13 characters, got 12"
assert cnp.is_valid_many(["1800101221144", None]).tolist() == [True, False]
assert cnp.decode_many(["1800101221144"])["county"].tolist() == ["Iasi"]
for module in (cnp, cnp._cnp):
    failed, attempted = doctest.testmod(module)
    assert attempted > 0 and failed == 0, module.__name__
print("ok: imported", cnp.__file__)
PY
