#!/usr/bin/env bash
# Builds the browser version into build-web/ (or WEB_OUTPUT): index.html, page.js and page.css
# beside the program (demo.js, demo.wasm) and its data (demo.data), a folder to serve as it is
# (scripts/serve-web.sh). Installs what is missing (Debian's emscripten and libstb-dev, and what
# the data generator needs), makes the data files with a desktop build of tools/, then compiles
# the show with emscripten. Build trees: build-web-trees/ (or WEB_TREES).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
output=${WEB_OUTPUT:-$root/build-web}
trees=${WEB_TREES:-$root/build-web-trees}
jobs=2  # the machine is shared

"$root/scripts/install-deps.sh" --web
# Debian's emscripten finds its JavaScript dependencies (acorn) here.
export NODE_PATH=/usr/share/nodejs

cmake -S "$root/tools" -B "$trees/tools" -DCMAKE_BUILD_TYPE=Release \
  -DDEMO_DATA_DIR="$trees/data" >/dev/null
nice cmake --build "$trees/tools" -j"$jobs" >/dev/null

emcmake cmake -S "$root" -B "$trees/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DDEMO_DATA_DIR="$trees/data" -DDEMO_WEB_OUTPUT="$output" "$@" >/dev/null
nice cmake --build "$trees/wasm" -j"$jobs"
echo "The page is in $output: bash scripts/serve-web.sh serves it."
