#!/usr/bin/env bash
# `make play`: the game in a window when the desktop front end is built and a display is
# there; otherwise the headless run.
set -euo pipefail
build="${1:-build}"
if [ -x "$build/fishcatch-desktop" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/fishcatch-desktop"
fi
[ -x "$build/fishcatch-desktop" ] && echo "play: no display found; playing headless instead" >&2
exec "$build/fishcatch" --headless
