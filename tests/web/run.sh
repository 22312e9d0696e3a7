#!/usr/bin/env bash
# The browser build's GL layer, tested: installs what is missing (Debian's emscripten, Chromium,
# SDL 1.2 and Mesa; puppeteer-core from package-lock.json), builds the test programs for Linux
# and for the browser, checks that calls outside the layer's subset fail the link, then runs the
# conformance test against desktop Mesa under a private X server and the frame-time benchmark.
#
#   bash tests/web/run.sh [--no-bench]
# Build folders: build-web-native/ and build-web/ (override with WEB_NATIVE_BUILD, WEB_BUILD).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
native_build=${WEB_NATIVE_BUILD:-$root/build-web-native}
web_build=${WEB_BUILD:-$root/build-web}
bench=1
[ "${1:-}" = "--no-bench" ] && bench=0
jobs=2  # the machine is shared

packages=(
  emscripten chromium                            # the browser build and the browser
  g++ cmake make libsdl1.2-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri  # the reference
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null || missing+=(nodejs npm)  # a machine may bring its own Node.js
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi
if [ ! -d "$root/node_modules/puppeteer-core" ]; then
  (cd "$root" && npm ci --no-audit --no-fund)
fi
# Debian's emscripten finds its JavaScript dependencies (acorn) here.
export NODE_PATH=/usr/share/nodejs

cmake -S "$root/tests/web" -B "$native_build" >/dev/null
nice cmake --build "$native_build" -j"$jobs"
emcmake cmake -S "$root/tests/web" -B "$web_build" >/dev/null
nice cmake --build "$web_build" -j"$jobs"

# Calls outside the subset: each must be an undefined symbol at link time.
failed=0
link_log=$(mktemp)
trap 'rm -f "$link_log"' EXIT
if em++ -std=c++17 "$root/tests/web/scene/outside_subset.cpp" "$web_build/webgl/libwebgl_gl.a" \
     --js-library "$root/src/webgl/gl_names.js" -o "$web_build/outside_subset.js" \
     >"$link_log" 2>&1; then
  echo "FAIL calls outside the GL subset linked"
  failed=1
else
  for name in glGetIntegerv glViewport glReadPixels glVertex2f glColor3f glMaterialfv \
              glCopyTexImage2D glFrustum gluLookAt glFinish; do
    if grep -q "undefined symbol: $name " "$link_log"; then
      echo "ok   $name outside the subset fails the link"
    else
      echo "FAIL $name outside the subset: no undefined symbol"
      failed=1
    fi
  done
fi

source "$root/scripts/xvfb.sh"
start_xvfb 1024x768x24
node "$root/tests/web/conformance.mjs" "$native_build/gl_scene" "$web_build" \
  "$web_build/pictures" || failed=1
if [ "$bench" -eq 1 ]; then
  node "$root/tests/web/bench.mjs" "$web_build" "$native_build/gl_bench_blocking" || failed=1
fi
exit "$failed"
