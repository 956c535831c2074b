#!/usr/bin/env bash
# `make web`: the game built with Emscripten into build-web/ (fishcatch.js + fishcatch.wasm),
# the icons drawn by our own tool, then the static site assembled in build-web/site/ and its
# size report printed (failing when the first visit would download more than the budget).
#
#   scripts/web_build.sh            build-web/ unless WEB_BUILD names another folder
set -euo pipefail
cd "$(dirname "$0")/.."
build="${WEB_BUILD:-build-web}"
jobs="${JOBS:-$(scripts/cores.sh)}"

./scripts/bootstrap.sh web
. scripts/web_env.sh
# Debian's compiler comes with its system libraries built and frozen in place; a cache of our
# own inside the build folder builds the ones it needs there, once. It starts as a copy of the
# system headers and of the libraries the game links, from the frozen cache where it is there
# (a minute and a half of a two-core machine's time saved); whatever else is asked for is built.
export EM_FROZEN_CACHE=
frozen=$(env -u EM_CACHE -u EM_FROZEN_CACHE em-config CACHE 2>/dev/null || true)
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ] && [ -f "$frozen/sysroot_install.stamp" ]; then
  libs="$frozen/sysroot/lib/wasm32-emscripten"
  mkdir -p "$EM_CACHE/sysroot/lib/wasm32-emscripten"
  cp -r "$frozen/sysroot/include" "$EM_CACHE/sysroot/"
  for f in libc.a libc++-noexcept.a libc++abi-noexcept.a libcompiler_rt.a libdlmalloc.a \
           libGL.a libhtml5.a libal.a libnoexit.a libsockets.a libstubs.a struct_info.json; do
    if [ -f "$libs/$f" ]; then cp "$libs/$f" "$EM_CACHE/sysroot/lib/wasm32-emscripten/"; fi
  done
  cp "$frozen/sysroot_install.stamp" "$EM_CACHE/"
fi

mkdir -p "$build"
# The compiler's output goes to a log, shown when the build fails.
log="$build/build.log"
if ! { emcmake cmake -S . -B "$build" -DFC_WEB=ON -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j "$jobs" --target fishcatch-web; } >"$log" 2>&1; then
  tail -40 "$log"
  echo "web: the game does not build for the browser (the whole log: $log)"
  exit 1
fi

# The icon painter is a native program: the host's compiler, not Emscripten's.
icons_build="$build/icons-tool"
if ! { env -u EM_CACHE cmake -S app/web_icons -B "$icons_build" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$icons_build" -j "$jobs"; } >"$build/icons.log" 2>&1; then
  tail -40 "$build/icons.log"
  echo "web: the icon painter does not build (the whole log: $build/icons.log)"
  exit 1
fi

./scripts/web_site.sh "$build" "$icons_build/fishcatch-icons" "$build/site"
./scripts/web_size.sh "$build/site"
