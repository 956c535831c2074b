#!/usr/bin/env bash
# Assembles the static site from a web build: our page, the game's .js and .wasm, the manifest,
# the icons (painted by the icon program) and the service worker, whose version is made from
# the contents of every other file, so any change to one is a new cache.
#
#   scripts/web_site.sh GAME_DIR ICON_PROGRAM SITE_DIR
# GAME_DIR holds fishcatch.js and fishcatch.wasm; SITE_DIR is made anew.
set -euo pipefail
cd "$(dirname "$0")/.."
game="$1" icons="$2" site="$3"

for f in fishcatch.js fishcatch.wasm; do
  [ -f "$game/$f" ] || { echo "web: $game/$f is missing: the game's build made no $f" >&2; exit 1; }
done
rm -rf "$site"
mkdir -p "$site/icons"
cp web/index.html web/manifest.webmanifest "$site/"
cp "$game/fishcatch.js" "$game/fishcatch.wasm" "$site/"
"$icons" "$site/icons"

# Every file but the worker itself, in a fixed order: the worker keeps them all. The page is
# kept as the folder ("./"), the address it is opened at, so it is not downloaded twice.
files=()
while IFS= read -r f; do files+=("$f"); done < <(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
version=$(cd "$site" && sha256sum -- "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}" | sed 's|"index.html"|"./"|')
sed -e "s|@VERSION@|$version|" -e "s|@FILES@|[${list%,}]|" web/sw.js >"$site/sw.js"
echo "web: site assembled in $site (${#files[@]} files kept offline, version $version)"
