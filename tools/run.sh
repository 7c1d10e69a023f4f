#!/bin/bash
# Starts Kelvador. Without a display it runs on a virtual X display, saves a
# screenshot to build/screenshot.png and exits, so a headless set-up can be checked.
set -euo pipefail
program="$1"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$program"
fi
# A virtual display has no session folder of its own.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
fi
echo "No display found: starting Kelvador on a virtual X display and saving build/screenshot.png"
exec xvfb-run -a -s "-screen 0 1024x768x24" "$program" --screenshot build/screenshot.png
