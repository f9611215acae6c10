#!/usr/bin/env bash
# scripts/setup.sh beside another package manager: while another process
# holds apt's package lists' lock or dpkg's lock, the update and the install
# wait for it, up to setup's time limit, and then go on; a lock never
# released ends the update with apt's message. apt-get runs for real, on
# package lists, a cache and a dpkg state of its own in a scratch folder
# (APT_CONFIG) with no sources, so the machine's own are never touched.
#
#   setup_lock_test.sh SOURCE_DIR SCRATCH
#
# apt-get update needs root; without it the test is skipped (status 77).
set -uo pipefail

source_dir=$1 scratch=$2
[ "$(id -u)" -eq 0 ] || { echo "skipped: apt-get update needs root"; exit 77; }

rm -rf "$scratch"
mkdir -p "$scratch"/{lists/partial,cache/archives/partial,dpkg/updates,sources.list.d,apt.conf.d}
scratch=$(cd "$scratch" && pwd)
touch "$scratch/dpkg/status" "$scratch/sources.list"
cat > "$scratch/apt.conf" << CONF
Dir::State::Lists "$scratch/lists";
Dir::State::status "$scratch/dpkg/status";
Dir::Cache "$scratch/cache";
Dir::Etc::sourcelist "$scratch/sources.list";
Dir::Etc::sourceparts "$scratch/sources.list.d";
Dir::Etc::parts "$scratch/apt.conf.d";
CONF
export APT_CONFIG=$scratch/apt.conf

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Holds apt's kind of lock (fcntl, as apt takes it) on FILE for SECONDS in
# the background, and returns once it is held.
holder=
hold_lock() {
  local file=$1 seconds=$2
  rm -f "$scratch/held"
  /usr/bin/python3 -c '
import fcntl, sys, time
lock = open(sys.argv[1], "w")
fcntl.lockf(lock, fcntl.LOCK_EX)
open(sys.argv[2], "w").close()
time.sleep(float(sys.argv[3]))
' "$file" "$scratch/held" "$seconds" &
  holder=$!
  for _ in $(seq 100); do
    [ -e "$scratch/held" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the lock on $file was not taken"
  exit 1
}
release_lock() {
  [ -z "$holder" ] || { kill "$holder" 2> /dev/null; wait "$holder" 2> /dev/null; }
  holder=
}
trap release_lock EXIT

# Each case in a shell of its own that sources setup.sh for its functions.
run_setup() {
  # shellcheck disable=SC2016  # expanded by the inner shell
  timeout 120 bash -c 'source "$1"; shift; "$@"' setup "$source_dir/scripts/setup.sh" "$@" \
    > "$scratch/out" 2>&1
}

# The package lists' lock held for 3 seconds: update waits and succeeds.
hold_lock "$scratch/lists/lock" 3
start=$SECONDS
run_setup update_package_lists || fail "update with the lists' lock held: $(cat "$scratch/out")"
[ $((SECONDS - start)) -ge 2 ] || fail "update did not wait for the lists' lock"
grep -q "Waiting for another package manager" "$scratch/out" || fail "update did not say it waits"
release_lock

# dpkg's lock held for 3 seconds: the install waits for it, then finds no
# such package (the scratch state has none), rather than failing on the lock.
hold_lock "$scratch/dpkg/lock-frontend" 3
start=$SECONDS
run_setup install_packages cnp-no-such-package && fail "a package that does not exist was installed"
[ $((SECONDS - start)) -ge 2 ] || fail "install did not wait for dpkg's lock"
grep -q "Unable to locate package cnp-no-such-package" "$scratch/out" \
  || fail "install did not go on once the lock was free: $(cat "$scratch/out")"
release_lock

# A lock held longer than setup's limit: update ends, with apt's message.
hold_lock "$scratch/lists/lock" 60
start=$SECONDS
run_setup eval 'apt_lock_timeout=3; update_package_lists' && fail "update went on under a held lock"
[ $((SECONDS - start)) -lt 30 ] || fail "update waited past its limit"
grep -q "Could not get lock $scratch/lists/lock" "$scratch/out" || fail "no message of the lock: $(cat "$scratch/out")"
release_lock

[ "$failures" -eq 0 ] || exit 1
echo "ok: update and install wait for apt's locks"
