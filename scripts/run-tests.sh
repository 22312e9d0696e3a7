#!/usr/bin/env bash
# The test command: installs what is missing, builds everything with warnings as errors, starts a
# private X server (no screen or window manager needed) and runs the whole suite with ctest, the
# browser tests (tests/web/run.sh: the browser build in headless Chromium, against this build's
# demo_capture) beside the Windows tests. Each step says how long it took. Arguments go to ctest.
# For a quicker local run, WINDOWS_TESTS=0 leaves out the Windows build, its ffmpeg.exe and the
# windows tests, and WEB_TESTS=0 the browser tests; CI sets neither and runs everything.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
suite_started=$(date +%s)
timed "installing what is missing" "$root/scripts/install-deps.sh" --test
find_compiler_cache
export BUILD_DIR=${BUILD_DIR:-$root/build}

# The two programs once more, with AddressSanitizer and UndefinedBehaviorSanitizer, in a tree of
# their own: the end-to-end tests run them as well (a whole show, and pictures in every layout).
sanitized=${SANITIZED_BUILD_DIR:-$root/build-asan}
cmake -S "$root" -B "$sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_TESTS=OFF \
  -DDEMO_SANITIZE=ON -DDEMO_WERROR=ON ${compiler_cache[@]+"${compiler_cache[@]}"} >/dev/null
timed "the sanitized build" cmake --build "$sanitized" -j"$(nproc)" --target demo_window demo_fullscreen

# Debian's other SDL 1.2 (over SDL2), unpacked privately: some tests run the programs on it too.
compat=$("$root/scripts/sdl12-compat.sh")

# The Windows build and its zip, which the windows tests run under wine (libraries from the cache).
windows_build="" windows_ffmpeg=""
if [ "${WINDOWS_TESTS:-1}" = 1 ]; then
  export BUILD_WINDOWS_DIR=${BUILD_WINDOWS_DIR:-$root/build-windows}
  timed "the Windows build" "$root/scripts/build-windows.sh" -DDEMO_WERROR=ON >/dev/null
  windows_build=$BUILD_WINDOWS_DIR
  # A Windows ffmpeg.exe (Debian's sources, cached) for the test of the Windows capture's video.
  windows_ffmpeg=$(timed "ffmpeg.exe" "$root/scripts/build-windows-ffmpeg.sh" | tail -n 1)
fi
# The Debian package, which the package tests install into this machine, play and remove again.
deb=$(timed "the Debian package" "$root/scripts/build-deb.sh" -DDEMO_WERROR=ON | tail -n 1)

timed "the build with the tests" "$root/scripts/build.sh" -DDEMO_TESTS=ON -DDEMO_WERROR=ON -DDEMO_SANITIZED_BUILD="$sanitized" \
  -DDEMO_SDL12_COMPAT_DIR="$compat" -DDEMO_WINDOWS_BUILD="$windows_build" \
  -DDEMO_WINDOWS_FFMPEG="$windows_ffmpeg" -DDEMO_DEB_PACKAGE="$deb"

# A headless X server of our own, 1024 × 768 like the demo's mode; it goes when we do.
source "$root/scripts/lib/xvfb.sh"
start_xvfb 1024x768x24
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# First every test but the Windows ones, two at a time. Then the Windows tests, which take one
# wine prefix and so run one at a time, leaving a core free: the browser tests run beside them,
# their output kept in a log that follows the Windows tests' own.
status=0
ctest_run() {
  (cd "$BUILD_DIR" && ctest --output-on-failure --timeout 900 -j"$(nproc)" "$@")
}
timed "ctest but the windows tests" ctest_run -LE windows "$@" || status=1
web_log=$BUILD_DIR/web-tests.log web_pid=""
if [ "${WEB_TESTS:-1}" = 1 ]; then
  timed "the browser tests" bash "$root/tests/web/run.sh" "$BUILD_DIR" >"$web_log" 2>&1 &
  web_pid=$!
fi
if [ -n "$windows_build" ]; then
  timed "ctest of the windows tests" ctest_run -L windows "$@" || status=1
fi
if [ -n "$web_pid" ]; then
  wait "$web_pid" || status=1
  cat "$web_log"
fi
say "the whole test command took $(($(date +%s) - suite_started)) s"
exit "$status"
