#!/usr/bin/env bash
# Starts the window under a private X server, generates a CNP from the
# chosen values, validates a valid CNP and then an invalid one by typing
# them and pressing Enter, and saves a picture of the real window after each.
#
#     bash scripts/screenshot.sh [directory]     (default docs/)
#
# writes screenshot-valid.png and screenshot-invalid.png there.
set -euo pipefail

cd "$(dirname "$0")/.."
directory=${1:-docs}
valid=1750305120458     # a man born on 5 March 1975 in Cluj
invalid=1750305120459   # the same with a wrong control digit

if [ -z "${CNP_SCREENSHOT_DISPLAY:-}" ]; then
  exec env CNP_SCREENSHOT_DISPLAY=1 \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$directory"
fi

program=build/bin/cnp-gui
[ -x "$program" ] || { echo "screenshot: $program is missing; build first" >&2; exit 1; }

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^CNP - generare si validare$' | head -n 1)
mkdir -p "$directory"

# Alt+O chooses "Din valorile alese", Alt+G generates, Alt+C goes back to
# the CNP entry; Enter there presses "Valideaza".
validate_and_shoot() {
  xdotool key alt+c ctrl+a
  xdotool type --delay 20 "$1"
  xdotool key Return
  sleep 0.5
  import -window "$window" "$2"
  echo "wrote $2"
}

xdotool key alt+o alt+g
validate_and_shoot "$valid" "$directory/screenshot-valid.png"
validate_and_shoot "$invalid" "$directory/screenshot-invalid.png"
