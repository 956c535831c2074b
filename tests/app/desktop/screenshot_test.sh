#!/usr/bin/env bash
# The window end to end: a seeded autoplay run under a virtual display, its picture after 600
# frames checked for a real scene with the three box colours, and a busy frame's draw calls.
#   screenshot_test.sh FISHCATCH CHECKER WORKDIR
set -euo pipefail
fishcatch="$1" checker="$2" work="$3"
mkdir -p "$work"
shot="$work/shot.png"
rm -f "$shot"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "FAIL: xvfb-run is missing (scripts/bootstrap.sh installs the xvfb package)"
  exit 1
fi
out=$(xvfb-run -a "$fishcatch" --autoplay --seed 1 --screenshot "$shot" --frames 600 2>&1) || {
  echo "$out"
  echo "FAIL: fishcatch --screenshot exited with $?"
  exit 1
}
echo "$out"
[ -s "$shot" ] || { echo "FAIL: no picture was written"; exit 1; }
"$checker" "$shot"
calls=$(sed -n 's/.* \([0-9][0-9]*\) draw calls.*/\1/p' <<<"$out" | tail -n 1)
[ -n "$calls" ] || { echo "FAIL: the run did not report its draw calls"; exit 1; }
if [ "$calls" -ge 100 ]; then
  echo "FAIL: a frame of play took $calls draw calls (the budget is under 100)"
  exit 1
fi
echo "ok: $calls draw calls"
