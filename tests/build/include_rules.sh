#!/usr/bin/env bash
# The arrows of the layout point downward only (README, Layout). Over the sources:
#   - game folders include the standard library, platform/ and each other: never an outside
#     library's header (platform/ wraps those), nor the window's GL layer, nor the front ends,
#     the tests or the benchmarks;
#   - platform/ includes only itself (and the outside libraries it wraps), never game code;
#   - the headless front end (app/cli, app/headless) includes nothing of the window, so
#     `fishcatch` builds without SDL and GL;
#   - the browser's front end (app/web) and app/shared include nothing of the desktop's window.
#   include_rules.sh SOURCE_DIR
# Prints each include that breaks a rule, with its file and line; exits 1 when there is one.
set -euo pipefail
cd "$1"
game_folders=(run track collection screens audio economy services content tools)
bad=0

# includes FOLDER...: "file:line TARGET" for every #include in the folders' .h and .cpp files,
# TARGET with its <> or "" kept.
includes() {
    local present=()
    for d in "$@"; do [ -d "$d" ] && present+=("$d"); done
    [ ${#present[@]} -eq 0 ] && return 0
    grep -rnE --include='*.h' --include='*.cpp' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "${present[@]}" |
        sed -E 's/^([^:]*:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1 \2/' ||
        true
}

refuse() {  # refuse WHERE TARGET WHY
    echo "$1: includes $2: $3"
    bad=1
}

game_pattern="^($(IFS='|'; echo "${game_folders[*]}"))/"

while read -r where target; do
    name=${target:1:${#target}-2}
    case "$target" in
        \<*)
            # Standard headers are plain words: <vector>, <string_view>.
            [[ $name =~ ^[a-z_]+$ ]] ||
                refuse "$where" "$target" "an outside library's header in game code (reach it through platform/)"
            ;;
        *)
            if [[ $name == platform/render/gl_* ]]; then
                refuse "$where" "$target" "the window's GL layer in game code"
            elif [[ ! $name =~ ^platform/ && ! $name =~ $game_pattern ]]; then
                refuse "$where" "$target" "game code includes only platform/ and the game folders"
            fi
            ;;
    esac
done < <(includes "${game_folders[@]}")

while read -r where target; do
    name=${target:1:${#target}-2}
    if [[ $target == \"* && ! $name =~ ^platform/ ]]; then
        refuse "$where" "$target" "platform/ includes no game code"
    fi
done < <(includes platform)

while read -r where target; do
    name=${target:1:${#target}-2}
    if [[ $name =~ ^(SDL|GL|GLES|EGL)[^/]*/ || $name =~ ^(SDL|gl|egl)[^/]*\.h$ ||
          $name == app/desktop/* || $name == platform/render/gl_* ]]; then
        refuse "$where" "$target" "the headless front end includes nothing of the window"
    fi
done < <(includes app/cli app/headless)

# The browser's front end (app/web) and what both front ends share (app/shared) include
# nothing of the desktop's window: the web build has no SDL, and app/shared no front end.
while read -r where target; do
    name=${target:1:${#target}-2}
    if [[ $name =~ ^SDL[^/]*/ || $name =~ ^SDL[^/]*\.h$ || $name == app/desktop/* ]]; then
        refuse "$where" "$target" "the browser's front end includes nothing of the desktop's window"
    elif [[ $where == app/shared/* && $name == app/web/* ]]; then
        refuse "$where" "$target" "what the front ends share includes neither front end"
    fi
done < <(includes app/web app/shared)

if [ "$bad" -ne 0 ]; then
    echo "FAIL: includes against the layout's rules (README, Layout)"
    exit 1
fi
echo "ok: every include keeps the layout's rules"
