#!/usr/bin/env bash
# The browser tests (tests/web/): headless Chromium, driven by playwright-core from npm, plays
# the site served on 127.0.0.1. Installs Debian's chromium and the tests' npm packages (from
# the committed lockfile, `npm ci`) when they are missing.
#
#   scripts/web_test.sh [SITE_DIR]    the built site, build-web/site unless told
#   scripts/web_test.sh --stand-in    a site around the stand-in game of tests/web/stand_in, to
#                                     work on the page and the tests without the game's build
#   scripts/web_test.sh --bench [SITE_DIR]   the benchmark instead: navigation to first frame
#                                     (bench/web_first_frame.mjs), failing over its budget
# Extra arguments for node's test runner go in WEB_TEST_ARGS (e.g. --test-name-pattern=offline).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/bootstrap.sh web

bench=0
if [ "${1:-}" = "--bench" ]; then bench=1; shift; fi
site="${1:-build-web/site}"
if [ "$site" = "--stand-in" ]; then
  stand_in=build-web-stand-in
  mkdir -p "$stand_in/game"
  cp tests/web/stand_in/fishcatch.js "$stand_in/game/"
  printf '\0asm\1\0\0\0' >"$stand_in/game/fishcatch.wasm"  # an empty module
  cmake -S app/web_icons -B "$stand_in/icons-tool" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$stand_in/icons-tool" -j "${JOBS:-2}" >/dev/null
  ./scripts/web_site.sh "$stand_in/game" "$stand_in/icons-tool/fishcatch-icons" "$stand_in/site"
  site="$stand_in/site"
fi
[ -f "$site/index.html" ] || { echo "web-test: no site in $site (make web builds it)" >&2; exit 1; }

# Beside a site from a web build: the platform layer's tests built for the browser
# (fishcatch-web-tests), in a folder with the page they run in.
build=$(dirname "$site")
FISHCATCH_PLATFORM_TESTS=
if [ "$bench" -eq 0 ] && grep -qs '^FC_WEB:BOOL=ON' "$build/CMakeCache.txt"; then
  . scripts/web_env.sh
  export EM_FROZEN_CACHE=
  if ! cmake --build "$build" -j "${JOBS:-$(scripts/cores.sh)}" \
         --target fishcatch-web-tests >"$build/web-tests.log" 2>&1; then
    tail -40 "$build/web-tests.log"
    echo "web-test: fishcatch-web-tests does not build (the whole log: $build/web-tests.log)"
    exit 1
  fi
  FISHCATCH_PLATFORM_TESTS="$build/platform-tests"
  rm -rf "$FISHCATCH_PLATFORM_TESTS"
  mkdir -p "$FISHCATCH_PLATFORM_TESTS"
  cp "$build/fishcatch-web-tests.js" "$build/fishcatch-web-tests.wasm" "$FISHCATCH_PLATFORM_TESTS/"
  cp tests/web/platform_tests.html "$FISHCATCH_PLATFORM_TESTS/tests.html"
  # The files its fetch checks ask the page's own server for.
  for f in tests/web/*.png; do if [ -f "$f" ]; then cp "$f" "$FISHCATCH_PLATFORM_TESTS/"; fi; done
  FISHCATCH_PLATFORM_TESTS=$(cd "$FISHCATCH_PLATFORM_TESTS" && pwd)
fi
export FISHCATCH_PLATFORM_TESTS

# The packages as the lockfile has them; again only when the lockfile changed.
if [ ! -f tests/web/node_modules/.package-lock.json ] ||
   [ tests/web/package-lock.json -nt tests/web/node_modules/.package-lock.json ]; then
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

FISHCATCH_SITE=$(cd "$site" && pwd)
FISHCATCH_CHROMIUM=$(command -v chromium)
export FISHCATCH_SITE FISHCATCH_CHROMIUM
if [ "$bench" -eq 1 ]; then
  exec node bench/web_first_frame.mjs
fi
# Two files at a time: the bot's ten levels play in real time (autoplay.test.mjs), the other
# files one after another beside it.
# shellcheck disable=SC2086
node --test --test-concurrency=2 ${WEB_TEST_ARGS:-} tests/web/autoplay.test.mjs \
  $(ls tests/web/*.test.mjs | grep -v '/autoplay\.test\.mjs$')
