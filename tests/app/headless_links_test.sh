#!/usr/bin/env bash
# The headless program loads no window system: no SDL, GL, EGL, X or Wayland library.
#   headless_links_test.sh FISHCATCH
set -euo pipefail
bin="$1"
if ! command -v ldd >/dev/null 2>&1; then
    echo "FAIL: ldd is missing (Debian's libc-bin has it)"
    exit 1
fi
libs=$(ldd "$bin")
if window=$(grep -Ei 'libSDL|libGL|libEGL|libGLES|libX11|libxcb|libwayland' <<<"$libs"); then
    echo "FAIL: $bin loads window libraries:"
    echo "$window"
    exit 1
fi
echo "ok: $(wc -l <<<"$libs") libraries, none of a window system"
