#!/usr/bin/env bash
# `fishcatch` needs neither the sources nor the build it came from. Installed, the install moved
# to another folder, and run with the source and build trees out of sight, it plays its levels.
# A copy on its own hands a window run to fishcatch-desktop next to it, with the same
# arguments, and says so plainly when there is none.
#   install_test.sh CMAKE BUILD_DIR FISHCATCH
set -u
cmake="$1" build="$2" bin="$3"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)
work=$(mktemp -d /tmp/fc-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail=0
say_fail() {
    echo "FAIL: $1"
    [ -n "${2:-}" ] && tail -n 8 <<<"$2"
    fail=1
}

# Runs a command with the source and build trees hidden behind empty folders when this machine
# lets an unprivileged user do that (a user and mount namespace), else with them in place. The
# build goes first: it may lie inside the sources.
hidden=0
if unshare --user --map-root-user --mount true 2>/dev/null; then hidden=1; fi
without_trees() {
    if [ "$hidden" -eq 1 ]; then
        unshare --user --map-root-user --mount bash -c \
            'mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 && exec "$@"' \
            hide "$build" "$source_dir" "$@"
    else
        "$@"
    fi
}

if ! out=$("$cmake" --install "$build" --prefix "$work/prefix" 2>&1); then
    say_fail "cmake --install failed" "$out"
    exit 1
fi
[ -x "$work/prefix/bin/fishcatch" ] || { say_fail "no bin/fishcatch was installed" "$out"; exit 1; }
mv "$work/prefix" "$work/moved"

out=$(cd "$work" && without_trees env -u FISHCATCH_LEVELS "$work/moved/bin/fishcatch" \
    --headless --autoplay --levels 3 --seed 1 2>&1)
code=$?
levels=$(grep -c '^level [0-9]*  complete' <<<"$out")
if [ "$code" -eq 0 ] && [ "$levels" -eq 3 ] && grep -q '^total: 3 of 3 levels complete' <<<"$out"
then
    where=$([ "$hidden" -eq 1 ] && echo "with the trees hidden" || echo "(trees could not be hidden here)")
    echo "ok: the installed, moved program plays three levels $where"
else
    say_fail "the installed, moved program did not play three levels (exit $code)" "$out"
fi

# A lone copy of the headless program, with no fishcatch-desktop beside it.
mkdir -p "$work/lone"
cp "$bin" "$work/lone/fishcatch"
out=$("$work/lone/fishcatch" --window 2>&1)
code=$?
if [ "$code" -eq 1 ] && grep -q 'fishcatch-desktop, which is not installed next to' <<<"$out"; then
    echo "ok: without fishcatch-desktop a window run says what is missing"
else
    say_fail "a window run without fishcatch-desktop (exit $code)" "$out"
fi

# A stand-in fishcatch-desktop that prints the arguments it was given, one a line.
printf '#!/bin/sh\nfor a in "$@"; do printf "arg:%%s\\n" "$a"; done\nexit 7\n' \
    >"$work/lone/fishcatch-desktop"
chmod +x "$work/lone/fishcatch-desktop"
out=$("$work/lone/fishcatch" --autoplay --screenshot 'a b;$(x).png' --frames 3 2>&1)
code=$?
want=$(printf 'arg:%s\n' --autoplay --screenshot 'a b;$(x).png' --frames 3)
if [ "$code" -eq 7 ] && [ "$out" = "$want" ]; then
    echo "ok: a screenshot run goes to fishcatch-desktop with its arguments as they were"
else
    say_fail "the hand-over to fishcatch-desktop (exit $code, wanted 7)" "$out"
fi
exit $fail
