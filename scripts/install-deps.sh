#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build (with --test, the test suite; with --web,
# the browser build) needs and this machine lacks. Quiet when everything is there already. With
# --windows: what build-windows.sh needs besides what build-windows-deps.sh installs (the cross
# compiler, wine).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

packages=(
  g++ cmake make pkg-config
  libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev
  libx11-dev                          # the Linux programs ask the X server about the desktop
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libpng-dev libvorbis-dev            # PNG and Ogg Vorbis: the data generator writes, the programs read
  libspeexdsp-dev                     # the resampler that brings any track to the mixer's rate
)
if [ "${1:-}" = "--test" ]; then
  packages+=(
    xvfb xauth x11-utils xdotool libx11-dev   # a headless X server and ways to poke at windows
    openbox                                   # a real window manager that frames and sizes them
    libxfixes-dev                             # reading the cursor the server shows
    libgtest-dev libbenchmark-dev
    vorbis-tools sox                          # decoding and measuring the track
    valgrind ffmpeg imagemagick
    apitrace                                  # recording the GL calls a live run sends
    libsdl2-2.0-0                             # what libsdl1.2-compat, unpacked by the tests, needs
    clang                                     # libFuzzer, for the fuzz tests of the parsers
    ccache                                    # the test command's builds compile only what changed
  )
fi
if [ "${1:-}" = "--deb" ] || [ "${1:-}" = "--test" ]; then
  packages+=(dpkg-dev file)  # build-deb.sh (--deb): CPack finds the dependencies with dpkg-shlibdeps
fi
if [ "${1:-}" = "--test" ]; then
  packages+=(lintian desktop-file-utils man-db)  # the package's tests: its review, menu entries, pages
fi
if [ "${1:-}" = "--windows" ]; then
  packages+=(zip unzip)  # the Windows build's package, and the tests that unpack it
fi

if [ "${1:-}" = "--web" ] || [ "${1:-}" = "--test" ]; then
  packages+=(emscripten libstb-dev)  # the browser build (its data comes from tools/ above)
  packages+=(ffmpeg xvfb)  # the page's still and icon: a desktop capture's frame, scaled
fi
if [ "${1:-}" = "--test" ]; then
  packages+=(chromium)  # the browser tests: headless Chromium driven by puppeteer-core
fi

# Node.js and npm run the browser tests; a machine may bring its own.
if [ "${1:-}" = "--test" ] && ! command -v npm >/dev/null; then packages+=(nodejs npm); fi
install_missing "${packages[@]}"
