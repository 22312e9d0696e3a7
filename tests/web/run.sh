#!/usr/bin/env bash
# The browser tests: installs what is missing (Debian's emscripten, Chromium and the rest;
# puppeteer-core from package-lock.json), builds the browser version (scripts/build-web.sh) and
# the GL layer's test program, then checks in headless Chromium with software WebGL:
#   - calls outside the GL layer's subset fail the link, and values outside it stop the program;
#   - the page, its trouble messages, the server, and the picture against the desktop's
#     demo_capture, with the benchmark figures (tests/web/show.mjs), area by area;
#   - the drawing buffer's render size and the hidden tab (tests/web/render_size.mjs).
#
#   bash tests/web/run.sh [DESKTOP_BUILD] [AREA...]
# DESKTOP_BUILD (default build/) holds a desktop build's demo_capture and data/, for the reference
# frames and the page's still; the frames are kept in the cache (DEMO_CACHE, by default
# ~/.cache/organ-demo/), named after everything they depend on. Pictures of the comparison and of
# the page land in build-web-trees/pictures/. AREA: layer (the GL layer's checks), render-size
# (the drawing buffer and the hidden tab, render_size.mjs) or an area of
# show.mjs (page, keyboard, phone, sound, trouble, server, presentation, canvas, picture); with
# none, all of them.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/common.sh"
desktop=${1:-$root/build}
areas=("${@:2}")
wants() {  # whether area $1 runs
  [ ${#areas[@]} -eq 0 ] || [[ " ${areas[*]} " == *" $1 "* ]]
}
show_areas=()
for area in "${areas[@]}"; do
  case $area in layer | render-size) ;; *) show_areas+=("$area") ;; esac
done
trees=${WEB_TREES:-$root/build-web-trees}
page=${WEB_OUTPUT:-$root/build-web}
jobs=2  # the machine is shared
started=$(date +%s)

"$root/scripts/install-deps.sh" --test
if [ ! -d "$root/node_modules/puppeteer-core" ]; then
  (cd "$root" && npm ci --no-audit --no-fund)
fi
if [ ! -x "$desktop/demo_capture" ]; then
  echo "no demo_capture in $desktop: build the desktop version first (scripts/build.sh)" >&2
  exit 1
fi
# Debian's emscripten finds its JavaScript dependencies (acorn) here.
export NODE_PATH=/usr/share/nodejs

WEB_OUTPUT=$page WEB_TREES=$trees DESKTOP_BUILD=$desktop timed "the browser build" \
  "$root/scripts/build-web.sh" -DDEMO_WERROR=ON
# The GL layer's checks. Returns 1 when one failed.
layer_tests() {
  local status=0
  emcmake cmake -S "$root/tests/web" -B "$trees/layer-tests" -DCMAKE_BUILD_TYPE=Release >/dev/null
  nice cmake --build "$trees/layer-tests" -j"$jobs" >/dev/null

  # Calls outside the subset: each must be an undefined symbol at link time.
  link_log=$(mktemp)
  if em++ -std=c++17 "$root/tests/web/layer/outside_subset.cpp" \
       "$trees/layer-tests/webgl/libwebgl_gl.a" --js-library "$root/src/webgl/gl_names.js" \
       -o "$trees/outside_subset.js" >"$link_log" 2>&1; then
    echo "FAIL calls outside the GL subset linked"
    status=1
  else
    for name in glGetIntegerv glScissor glReadPixels glVertex2f glColor3f glMaterialfv \
                glCopyTexImage2D glFrustum gluLookAt glFinish; do
      if grep -q "undefined symbol: $name " "$link_log"; then
        echo "ok   $name outside the subset fails the link"
      else
        echo "FAIL $name outside the subset: no undefined symbol"
        status=1
      fi
    done
  fi
  rm -f "$link_log"
  node "$root/tests/web/layer.mjs" "$trees/layer-tests" || status=1
  return "$status"
}

failed=0
cc -shared -fPIC -O2 -Wall -Wextra -o "$trees/musl_rand.so" "$root/tests/web/musl_rand.c"
if wants layer; then timed "the GL layer's checks" layer_tests || failed=1; fi
if [ ${#areas[@]} -gt 0 ] && [ ${#show_areas[@]} -eq 0 ]; then
  if wants render-size; then node "$root/tests/web/render_size.mjs" "$page" || failed=1; fi
  exit "$failed"
fi

# The desktop reference frames depend on the desktop's code and data generator (not the browser's
# parts), the desktop's GL and the test's random numbers.
key=$( (cd "$root" && git ls-files -z src tools cmake CMakeLists.txt tests/web/musl_rand.c \
            ':!src/webgl' ':!src/browser' ':!src/platform/web*' |
          xargs -0 sha256sum; dpkg-query -W libgl1-mesa-dri) | sha256sum | cut -c1-16)
references=$cache/web-reference-$key
source "$root/scripts/lib/xvfb.sh"
start_xvfb 1024x768x24
node "$root/tests/web/show.mjs" "$page" "$desktop/demo_capture" "$trees/musl_rand.so" \
  "$references" "$trees/pictures" ${show_areas[@]+"${show_areas[@]}"} || failed=1
if wants render-size; then node "$root/tests/web/render_size.mjs" "$page" || failed=1; fi
echo "web: the browser tests took $(($(date +%s) - started)) s"
exit "$failed"
