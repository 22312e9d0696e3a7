# shellcheck shell=bash
# Sourced by the scripts that run the Windows build under wine (Debian's wine and wine64).
# use_wine_prefix makes a quiet, fast wine for tests and exports WINEPREFIX, WINEDEBUG,
# WINEDLLOVERRIDES and glibc's allocator tunables. The 64-bit prefix is kept in the cache outside the repository, one per wine
# version, so only the first run on a machine pays for creating it (about 10-20 s):
#
#   ${DEMO_CACHE:-$HOME/.cache/organ-demo}/wine64-<wine version>/
#
# Its windows are unmanaged (X11 Driver, Managed=N): without a window manager (Xvfb) wine
# otherwise waits 2 s for one whenever a window closes, and keys sent to the window arrive only
# while the pointer is over it. One wineserver serves one X display: before running a program of
# the same prefix on another display, end the old one with stop_wine.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

use_wine_prefix() {
  local version
  version=$(dpkg-query -W -f='${Version}' wine64) || {
    echo "wine64 is not installed (bash scripts/build-windows-deps.sh installs it)" >&2
    return 1
  }
  export WINEPREFIX=$cache/wine64-$version
  export WINEARCH=win64
  export WINEDEBUG=-all                                       # no fixme/err lines, no wine32 hint
  # No Mono or Gecko installers, no desktop menu entries, no sound drivers (wine's ALSA driver writes
  # its complaints straight to stderr; SDL_AUDIODRIVER=dummy or disk needs none).
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv,winepulse.drv=d"
  # Under wine the GL driver is Mesa, allocating through glibc inside the program's process: glibc's
  # tunables keep its freed memory as the Linux build's mallopt does (src/platform/linux.cpp), or
  # the panel wall runs at half the frame rate (6-14 fps instead of 15-25, measured).
  export MALLOC_TRIM_THRESHOLD_=$((256 << 20)) MALLOC_MMAP_THRESHOLD_=$((16 << 20))
  # And two rasteriser threads a core, as the Linux build asks for (src/platform/linux.cpp).
  export LP_NUM_THREADS=${LP_NUM_THREADS:-$((2 * $(nproc)))}
  [ -f "$WINEPREFIX/.organ-demo-ready" ] && return 0
  mkdir -p "$cache"
  (
    flock 9
    [ -f "$WINEPREFIX/.organ-demo-ready" ] && exit 0
    rm -rf "$WINEPREFIX"
    # No display needed; the output (a syswow64 warning: there is no 32-bit wine) goes to a log.
    env -u DISPLAY wine wineboot -i >"$cache/wineboot-$version.log" 2>&1 &&
      env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
        >>"$cache/wineboot-$version.log" 2>&1 &&
      wineserver -w &&  # the registry is written out when the server ends
      touch "$WINEPREFIX/.organ-demo-ready"
  ) 9>"$cache/.lock-wine64-$version" || {
    echo "cannot create the wine prefix $WINEPREFIX (log: $cache/wineboot-$version.log)" >&2
    return 1
  }
}

# Ends every wine process of the prefix and its wineserver.
stop_wine() {
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  true
}
