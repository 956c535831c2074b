#!/usr/bin/env bash
# The window's run ends without tearing down what the process's end takes back (see
# RunDesktop): what it must keep is kept. What a run printed reaches its reader, a level
# finished in the window is in the progress file for the next run, and a run of play closed
# its progress file (no write-ahead log left behind, as a killed process leaves one).
#   quick_exit_test.sh FISHCATCH_DESKTOP
set -uo pipefail
desktop="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "FAIL: xvfb-run is missing (scripts/bootstrap.sh installs the xvfb package)"
  exit 1
fi
fail=0
say_fail() {
  echo "FAIL: $1"
  fail=1
}
printf 'launch\ndump\n' >"$dir/look.script"
look() {  # look STORE: the next run's dump of it
  "$desktop" --headless --store "$1" --script "$dir/look.script" 2>&1
}

printf 'launch-game\nwait 1\nkey F\nwait 2.2\nclick NextButton\nwait 0.1\ndump\n' >"$dir/next.script"
out=$(xvfb-run -a "$desktop" --store "$dir/level.db" --script "$dir/next.script" 2>&1)
code=$?
[ "$code" = 0 ] || say_fail "the scripted window run exited with $code: $(tail -3 <<<"$out")"
# The last line printed, just before the end: lost if the output was not flushed.
grep -q '"LevelsFinished":1' <<<"$out" || say_fail "the run's last dump did not reach its reader"
grep -q '"LevelsFinished":1' <<<"$(look "$dir/level.db")" ||
  say_fail "the level finished in the window is not in the progress file for the next run"

out=$(xvfb-run -a "$desktop" --autoplay --seed 1 --frames 30 --store "$dir/play.db" 2>&1)
code=$?
[ "$code" = 0 ] || say_fail "the window's run of play exited with $code: $(tail -3 <<<"$out")"
for companion in -wal -shm -journal; do
  [ -e "$dir/play.db$companion" ] &&
    say_fail "play.db$companion left behind: the store was not closed before the end"
done
grep -q '"musicIsOn":1' <<<"$(look "$dir/play.db")" ||
  say_fail "the settings the run of play saved are not in its progress file"

[ "$fail" = 0 ] && echo "ok: output and progress kept through the window's quick exit"
exit $fail
