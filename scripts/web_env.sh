# Sourced by the web scripts: what Debian's Emscripten needs to run from this tree.
#   NODE_PATH  Debian's node modules (acorn, which the optimiser's passes load)
#   EM_CACHE   the compiler's cache of system libraries, inside the web build folder, so a
#              build writes nothing outside the tree
# Expects $build (the web build folder) to be set.
acorn_json=$(dpkg -L node-acorn 2>/dev/null | grep -m1 '/acorn/package.json$' || true)
if [ -n "$acorn_json" ]; then
  NODE_PATH=$(dirname "$(dirname "$acorn_json")")
else
  NODE_PATH=/usr/share/nodejs
fi
export NODE_PATH
mkdir -p "$build/.emcache"
EM_CACHE=$(cd "$build/.emcache" && pwd)
export EM_CACHE
