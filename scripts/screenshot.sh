#!/usr/bin/env bash
# Starts the window under a private X server, validates a sample CNP by
# typing it and pressing Enter, and saves a picture of the real window.
#
#     bash scripts/screenshot.sh [output.png]     (default docs/screenshot.png)
set -euo pipefail

cd "$(dirname "$0")/.."
output=${1:-docs/screenshot.png}
sample=1750305120458   # a man born on 5 March 1975 in Cluj

if [ -z "${CNP_SCREENSHOT_DISPLAY:-}" ]; then
  exec env CNP_SCREENSHOT_DISPLAY=1 \
    xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$output"
fi

program=build/bin/cnp-gui
[ -x "$program" ] || { echo "screenshot: $program is missing; build first" >&2; exit 1; }

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^CNP - generare si validare$' | head -n 1)
# The CNP entry has the focus at start-up, and Enter presses "Valideaza".
xdotool type --delay 20 "$sample"
xdotool key Return
sleep 0.5
mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "wrote $output"
