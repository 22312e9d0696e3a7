#!/usr/bin/env bash
# Builds the browser version into build-web/ (or WEB_OUTPUT): index.html, page.js and page.css
# beside the program (demo.js, demo.wasm) and its data (demo.data), a folder to serve as it is
# (scripts/serve-web.sh). Installs what is missing (Debian's emscripten and libstb-dev, and what
# the data generator needs), makes the data files with a desktop build of tools/, then compiles
# the show with emscripten. Build trees: build-web-trees/ (or WEB_TREES).
#
# The first screen shows a still of the show and the tab the picture as its icon: both are made
# here, the still with a desktop build's demo_capture (DESKTOP_BUILD, by default build/) on a
# private X server. Without one the page goes without the still, and says so here.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
output=${WEB_OUTPUT:-$root/build-web}
trees=${WEB_TREES:-$root/build-web-trees}
desktop=${DESKTOP_BUILD:-$root/build}
jobs=2  # the machine is shared
still_at_ms=34980  # the show time of the still: the fountains over the turning pair
still_size=512x384  # pixels: the still is seen behind the first screen's words, darkened
icon_side=32        # pixels

"$root/scripts/install-deps.sh" --web
# Debian's emscripten finds its JavaScript dependencies (acorn) here.
export NODE_PATH=/usr/share/nodejs

cmake -S "$root/tools" -B "$trees/tools" -DCMAKE_BUILD_TYPE=Release \
  -DDEMO_DATA_DIR="$trees/data" ${compiler_cache[@]+"${compiler_cache[@]}"} >/dev/null
nice cmake --build "$trees/tools" -j"$jobs" >/dev/null

# The icon, and the still when a desktop capture can render it: into the data folder, which the
# browser build copies from.
ffmpeg -loglevel error -y -i "$trees/data/Devil-goat.png" -vf "scale=$icon_side:$icon_side" \
  "$trees/data/favicon.png"
rm -f "$trees/data/still.jpg"
if [ -x "$desktop/demo_capture" ]; then
  (
    source "$root/scripts/lib/xvfb.sh"
    start_xvfb 1024x768x24
    frames=$(mktemp -d)
    trap 'rm -rf "$frames"; kill "$XVFB_PID" 2>/dev/null || true' EXIT
    (cd "$desktop" && ./demo_capture --from "$still_at_ms" --to "$still_at_ms" \
       --size "$still_size" --replace "$frames/" >/dev/null 2>&1)
    ffmpeg -loglevel error -y -i "$frames/frame-00000.png" -q:v 5 "$trees/data/still.jpg"
  ) || echo "the still could not be rendered with $desktop/demo_capture: the page goes without it"
else
  echo "no desktop demo_capture in $desktop (scripts/build.sh builds it): the page goes without its still"
fi

emcmake cmake -S "$root" -B "$trees/wasm" -DCMAKE_BUILD_TYPE=Release \
  -DDEMO_DATA_DIR="$trees/data" -DDEMO_WEB_OUTPUT="$output" "$@" >/dev/null
nice cmake --build "$trees/wasm" -j"$jobs"
echo "The page is in $output: bash scripts/serve-web.sh serves it."
