#!/usr/bin/env bash
# The include checker itself: quiet on a tree that keeps the rules, and for each kind of
# broken rule, a tree with just that break is refused, naming the file.
#   include_rules_test.sh CHECKER
set -u
checker="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# A tree that keeps every rule.
clean() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"/{run,content,platform/core,app/desktop,app/cli,app/web,app/shared}
    printf '#include <vector>\n#include "platform/core/world.h"\n#include "track/spawner.h"\n' \
        >"$work/tree/run/ok.cpp"
    printf '#include <string_view>\n#include "tools/autoplay.h"\n' >"$work/tree/content/ok.h"
    printf '#include <sqlite3.h>\n#include "platform/core/log.h"\n' \
        >"$work/tree/platform/core/ok.cpp"
    printf '#include <SDL2/SDL.h>\n#include "platform/render/gl_device.h"\n' \
        >"$work/tree/app/desktop/ok.cpp"
    printf '#include <unistd.h>\n#include "app/cli/options.h"\n' >"$work/tree/app/cli/ok.cpp"
    printf '#include <emscripten/html5.h>\n#include "app/shared/letterbox.h"\n' \
        >"$work/tree/app/web/ok.cpp"
}

clean
if out=$(bash "$checker" "$work/tree" 2>&1); then
    echo "ok: a tree that keeps the rules passes"
else
    echo "FAIL: a tree that keeps the rules was refused:"
    echo "$out"
    fail=1
fi

# Each row: the file, the line put in it, and why it must be refused.
rows=(
    "run/bad.cpp|#include <sqlite3.h>|an outside library in game code"
    "content/bad.cpp|#include <stb/stb_image.h>|an outside library in the authored world"
    "tools/bad.h|  #  include <curl/curl.h>|an outside library, spaced out"
    "economy/bad.cpp|#include \"pugixml.hpp\"|an outside library in quotes"
    "screens/bad.cpp|#include \"platform/render/gl_device.h\"|the GL layer in game code"
    "track/bad.cpp|#include \"app/cli/options.h\"|a front end in game code"
    "audio/bad.cpp|#include \"tests/game/track_fixture.h\"|a test in game code"
    "platform/core/bad.cpp|#include \"run/game_manager.h\"|game code in platform/"
    "platform/core/bad.h|#include \"content/launcher.h\"|the authored world in platform/"
    "app/cli/bad.cpp|#include <SDL2/SDL.h>|SDL in the headless front end"
    "app/headless/bad.cpp|#include \"app/desktop/desktop_app.h\"|the window in the headless front end"
    "app/web/bad.cpp|#include <SDL2/SDL.h>|SDL in the browser's front end"
    "app/web/bad.h|#include \"app/desktop/game_window.h\"|the desktop's window in the browser's"
    "app/shared/bad.cpp|#include \"app/web/web_app.h\"|a front end in what both share"
)
for row in "${rows[@]}"; do
    IFS='|' read -r file line why <<<"$row"
    clean
    mkdir -p "$(dirname "$work/tree/$file")"
    printf '%s\n' "$line" >"$work/tree/$file"
    out=$(bash "$checker" "$work/tree" 2>&1)
    code=$?
    if [ "$code" -ne 0 ] && grep -q "^$file:1: " <<<"$out"; then
        echo "ok: refused $why"
    else
        echo "FAIL: not refused: $why ($file: $line; exit $code)"
        echo "$out"
        fail=1
    fi
done
exit $fail
