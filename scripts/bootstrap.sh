#!/usr/bin/env bash
# Installs the Debian packages the build needs, once. Safe to run again: it only installs what
# is missing. Runs apt-get directly as root, through sudo otherwise. Packages named on the
# command line are wanted too (scripts/fuzz.sh asks for clang and its libFuzzer runtime); the
# word `web` stands for what the browser's build and tests need (scripts/web_build.sh and
# scripts/web_test.sh ask for it), so `make play` and `make test` alone never install them.
set -euo pipefail

# Emscripten and the parser its optimiser loads, Chromium for the browser tests, node and npm
# for those tests' driver (npm comes with some builds of nodejs, and is a package of its own in
# Debian's).
web_packages=(emscripten node-acorn nodejs chromium)
command -v npm >/dev/null 2>&1 || web_packages+=(npm)
wanted=()
for a in "$@"; do
  if [ "$a" = web ]; then wanted+=("${web_packages[@]}"); else wanted+=("$a"); fi
done

packages=(
  build-essential cmake pkg-config clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libpugixml-dev libstb-dev libcurl4-openssl-dev libpng-dev libjpeg62-turbo-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  xvfb xauth fonts-dejavu-core
  ${wanted[@]+"${wanted[@]}"}
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
  echo "bootstrap: sudo may ask for your password to install packages"
else
  echo "bootstrap: these Debian packages are missing: ${missing[*]}" >&2
  echo "bootstrap: run as root or install sudo, or install them yourself with apt-get" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh them when an install cannot find a package.
if ! "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
