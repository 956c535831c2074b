#!/usr/bin/env bash
# The command line as support and CI use it: exit codes and what is printed.
set -u
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() {  # check WHY EXPECTED_EXIT PATTERN -- command...
    local why="$1" want="$2" pattern="$3"
    shift 4
    out=$("$@" 2>&1)
    got=$?
    if [ "$got" != "$want" ] || ! grep -q -- "$pattern" <<<"$out"; then
        echo "FAIL: $why (exit $got, wanted $want; looked for: $pattern)"
        echo "$out" | tail -5
        fail=1
    else
        echo "ok: $why"
    fi
}

check "autoplay prints a line per level" 0 "^level 1  complete" -- \
    "$bin" --headless --autoplay --levels 1 --seed 1
check "autoplay prints the totals and the ratio" 0 "x real time" -- \
    "$bin" --headless --autoplay --levels 1 --seed 1
printf 'reds,greens,yellows\n3,3,3\n4,4,4\n' >"$dir/two.csv"
check "autoplay past the last level stops there and says so" 0 "level table is finished" -- \
    env FISHCATCH_LEVELS="$dir/two.csv" "$bin" --headless --autoplay --levels 5 --seed 1
printf 'reds,greens\n3,x\n' >"$dir/broken.csv"
check "a broken level table refuses to start, naming level and field" 1 "level 0, greens" -- \
    env FISHCATCH_LEVELS="$dir/broken.csv" "$bin" --headless --autoplay --levels 1
printf 'launch-game\nwait 0.5\nclick NoSuchButton\n' >"$dir/bad.script"
check "a script step that cannot run names its line" 1 "line 3" -- \
    "$bin" --headless --script "$dir/bad.script"
printf 'launch-game\nwait 0.5\ndump\n' >"$dir/ok.script"
check "a script dumps JSON lines" 0 '"game":{"level":0' -- "$bin" --headless --script "$dir/ok.script"
check "an unknown option is refused" 2 "unknown option" -- "$bin" --bogus
check "a count past 32 bits is refused, not wrapped to 0 levels" 2 "from 1 to 1000000" -- \
    "$bin" --headless --autoplay --levels 4294967296
check "a frame count past 64 bits is refused, not run for ever" 2 "from 0 to 1000000000" -- \
    "$bin" --headless --frames 18446744073709551616
check "a script of /dev/zero is refused, not read until memory runs out" 1 "not a regular file" -- \
    timeout 20 "$bin" --headless --script /dev/zero
mkfifo "$dir/fifo"
check "a script that is a FIFO is refused, not waited on for ever" 1 "not a regular file" -- \
    timeout 20 "$bin" --headless --script "$dir/fifo"
check "a level table of /dev/zero is refused" 1 "not a regular file" -- \
    env FISHCATCH_LEVELS=/dev/zero timeout 20 "$bin" --headless --autoplay --levels 1
check "progress kept in a file survives a new process" 0 '"LevelsFinished":1' -- \
    sh -c "printf 'launch-game\nwait 1\nkey F\nwait 2.2\nclick NextButton\nwait 0.1\n' >'$dir/next.script' &&
           '$bin' --headless --store '$dir/p.db' --script '$dir/next.script' >/dev/null &&
           printf 'launch\ndump\n' >'$dir/look.script' &&
           '$bin' --headless --store '$dir/p.db' --script '$dir/look.script'"
printf 'not a database' >"$dir/damaged.db"
check "a damaged progress file is told and moved aside" 0 "is damaged (not a database file)" -- \
    "$bin" --headless --autoplay --levels 1 --seed 1 --store "$dir/damaged.db"
check "a second copy on a progress file in use says so and exits 3" 3 "another copy of the game" -- \
    sh -c "'$bin' --headless --frames 100000000 --store '$dir/held.db' >/dev/null & holder=\$!;
           sleep 0.5; '$bin' --headless --autoplay --levels 1 --seed 1 --store '$dir/held.db';
           code=\$?; kill \$holder; exit \$code"
exit $fail
