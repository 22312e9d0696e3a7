#!/usr/bin/env bash
# Builds the libraries of the Windows (x86_64) build from Debian's own source packages with
# Debian's mingw-w64 cross compiler, into a cache folder outside the repository:
#
#   ${DEMO_CACHE:-$HOME/.cache/organ-demo}/mingw64-deps-<key>/{include,lib,bin}
#
# <key> is a hash of the exact versions (every Debian source package below, the cross compiler,
# binutils, the mingw-w64 headers and runtime, zlib, stb, the autotools) and of the recipe (the
# functions below that build and check the prefix, as bash reads them: comments do not count),
# so a change to any of them builds a new prefix beside the old one. The versions are listed in
# the prefix's VERSIONS file. With the prefix complete the script only checks and prints its
# path; the last line of standard output is always that path.
#
# It installs what it needs from Debian's packages (the cross compiler, wine, Xvfb, ...), and for
# a build it adds a deb-src entry for bookworm in its own file under /etc/apt/sources.list.d/ when
# none is there. Building takes a few minutes; its output goes to a log that is shown when a step
# fails.
#
#   DEMO_CACHE=DIR   where the cache lives (default ~/.cache/organ-demo)
#   --print-key      print the key and exit
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$root/scripts/lib/debian-sources.sh"

# Debian source packages, pinned: the build is the same wherever it runs. Built in this order,
# each by its function build_NAME below. (bookworm-security lists libpng1.6 1.6.39-2+deb12u6, but
# its files are not in the archive: 404.)
sources=(
  libogg=1.3.5-3
  libvorbis=1.3.7-1
  libpng1.6=1.6.39-2+deb12u5
  libsdl1.2=1.2.15+dfsg2-8
  sdl-mixer1.2=1.2.12-17
  speexdsp=1.2.1-1
)

# Binary packages: the toolchain (whose versions are part of the key), then what running and
# testing the Windows programs takes (not part of the key).
toolchain=(
  gcc-mingw-w64-x86-64-win32 g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev libz-mingw-w64 libstb-dev
  autoconf automake libtool pkg-config make
)
runtime=(dpkg-dev cmake wine wine64 xvfb xauth x11-utils xdotool)

install_missing "${toolchain[@]}" "${runtime[@]}"

# The compilers by their full names: the win32 thread model (no libwinpthread-1.dll to ship),
# whatever the alternatives system points x86_64-w64-mingw32-gcc at.
CC=$mingw_host-gcc-win32
CXX=$mingw_host-g++-win32
command -v "$CC" >/dev/null || die "$CC not found"

# --- the recipe ----------------------------------------------------------------------------------
# Fixed flags, no host-specific code; timestamps left out of the DLLs; build paths mapped away.
cross_environment() {
  export CC CXX
  export AR=$mingw_host-ar RANLIB=$mingw_host-ranlib STRIP=$mingw_host-strip
  export RC=$mingw_host-windres WINDRES=$mingw_host-windres
  export CPPFLAGS="-I$prefix/include"
  export CFLAGS="-O2 -g0 -ffile-prefix-map=$work=. -ffp-contract=off"
  export LDFLAGS="-L$prefix/lib -Wl,--no-insert-timestamp -static-libgcc"
  # pkg-config sees only the prefix and the mingw-w64 system folder, never the Linux libraries.
  export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:/usr/$mingw_host/lib/pkgconfig"
  unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR
  export LC_ALL=C TZ=UTC
  configure_flags=(--host="$mingw_host" --build="$(dpkg-architecture -qDEB_BUILD_GNU_TYPE)"
    --prefix="$prefix" --enable-shared --disable-static)
}

build_libogg() {
  step "libogg configure" ./configure "${configure_flags[@]}"
  step "libogg build" make -j"$jobs"
  step "libogg install" make install
}

# Debian regenerates libvorbis's build files; so does this.
build_libvorbis() {
  step "libvorbis autoreconf" autoreconf -i -f -I m4
  step "libvorbis configure" ./configure "${configure_flags[@]}" --disable-docs --disable-examples \
    --disable-oggtest
  step "libvorbis build" make -j"$jobs"
  step "libvorbis install" make install
}

# libpng, linked against Debian's zlib1.dll (its import library passes libtool's check).
build_libpng1_6() {
  step "libpng configure" ./configure "${configure_flags[@]}" --disable-hardware-optimizations
  step "libpng build" make -j"$jobs"
  step "libpng install" make install
}

# SDL 1.2. It links the static libdxguid.a, for which libtool's check would build no DLL, only a
# static library: told to take any library as it is (lt_cv_deplibs_check_method=pass_all).
# Debian's dont_propagate_lpthread patch makes sdl-config --libs say only -lSDL, which on
# Windows drops -lmingw32 -lSDLmain -mwindows: taken back out for this build.
build_libsdl1_2() {
  step "SDL reverse dont_propagate_lpthread" patch -R -p1 -i debian/patches/dont_propagate_lpthread.diff
  step "SDL autoreconf" env AUTOHEADER=true ACLOCAL="aclocal --force --install -I /usr/share/aclocal/ -I acinclude" \
    LIBTOOLIZE="libtoolize -fi" autoreconf -f -i
  step "SDL configure" env lt_cv_deplibs_check_method=pass_all ./configure "${configure_flags[@]}" --disable-rpath --disable-nasm
  step "SDL build" make -j"$jobs"
  step "SDL install" make install
}

# SDL_mixer 1.2: the library only (no playwave/playmus), Ogg Vorbis linked in (not loaded at
# run time), WAVE kept, no MOD/MIDI/MP3/FLAC.
build_sdl_mixer1_2() {
  # configure.in calls AM_PATH_SMPEG (from libsmpeg-dev's smpeg.m4, which Debian's build has); MP3
  # is off here, so a stand-in that finds no smpeg does.
  mkdir -p "$work/m4-stubs"
  echo 'AC_DEFUN([AM_PATH_SMPEG], [$3])' >"$work/m4-stubs/smpeg-stub.m4"
  step "SDL_mixer autoreconf" env AUTOMAKE="automake --foreign" autoreconf -f -i -I "$work/m4-stubs"
  step "SDL_mixer configure" ./configure "${configure_flags[@]}" --with-sdl-prefix="$prefix" \
    --disable-sdltest --disable-music-cmd --disable-music-mod --disable-music-mod-shared \
    --disable-music-midi --disable-music-timidity-midi --disable-music-native-midi \
    --disable-music-fluidsynth-midi --disable-music-mp3 --disable-music-mp3-mad-gpl \
    --disable-music-flac --enable-music-ogg --disable-music-ogg-shared
  # Its Makefile links the DLL with all of sdl-config --libs, SDLmain and -mwindows included, and
  # hands libtool the version resource as a plain .o, which today's libtool refuses for a DLL.
  sed -i -e '/^EXTRA_LDFLAGS =/s/ -lmingw32 -lSDLmain//' -e '/^EXTRA_LDFLAGS =/s/ -mwindows//' \
    -e 's,^VERSION_OBJECTS = .*,VERSION_OBJECTS = $(objects)/version.lo,' Makefile
  mkdir -p build
  step "SDL_mixer version resource" ./libtool --tag=RC --mode=compile "$RC" version.rc -o build/version.lo
  step "SDL_mixer build" make -j"$jobs" build/libSDL_mixer.la
  step "SDL_mixer install" make install-hdrs install-lib
}

# speexdsp: the resampler that brings a track of any rate to the mixer's.
build_speexdsp() {
  step "speexdsp configure" ./configure "${configure_flags[@]}" --disable-examples
  step "speexdsp build" make -j"$jobs"
  step "speexdsp install" make install
}

# What must travel with the DLLs: each source package's Debian copyright file and its upstream
# licence text, and the source packages themselves (for the LGPL's source terms), named in
# licences/SOURCES.
collect_licences() {
  local pinned name file
  mkdir -p "$prefix/licences"
  : >"$prefix/licences/SOURCES"
  for pinned in "${sources[@]}"; do
    name=${pinned%%=*}
    cp "$work/$name/debian/copyright" "$prefix/licences/$name.copyright.txt"
    for file in COPYING LICENSE; do
      [ -f "$work/$name/$file" ] && cp "$work/$name/$file" "$prefix/licences/$name.$file.txt"
    done
    echo "$name ${pinned#*=}" >>"$prefix/licences/SOURCES"
  done
  cp /usr/share/doc/libz-mingw-w64/copyright "$prefix/licences/zlib.copyright.txt"
  echo "libz-mingw-w64 $(dpkg-query -W -f='${Version}' libz-mingw-w64)" >>"$prefix/licences/SOURCES"
  cp /usr/share/doc/libstb-dev/copyright "$prefix/licences/stb.copyright.txt"
  echo "stb $(dpkg-query -W -f='${Version}' libstb-dev)" >>"$prefix/licences/SOURCES"
}

finish_prefix() {
  # zlib from Debian's mingw-w64 package (its headers and import library stay in the
  # cross compiler's own folders); the DLL beside the others for shipping.
  cp "/usr/$mingw_host/lib/zlib1.dll" "$prefix/bin/"
  # stb_image: header-only, from Debian's libstb-dev.
  mkdir -p "$prefix/include/stb"
  cp /usr/include/stb/stb_image.h "$prefix/include/stb/"

  # Only what a program needs: no libtool archives, import libraries and DLLs stripped of symbols.
  rm -f "$prefix"/lib/*.la
  "$STRIP" --strip-unneeded "$prefix"/bin/*.dll
  rm -rf "$prefix/share" "$prefix"/bin/*.exe  # libpng's pngfix and png-fix-itxt
}

check_prefix() {
  local dll imported
  # Every DLL must import only from Windows itself or from the other DLLs here.
  for dll in "$prefix"/bin/*.dll; do
    while read -r imported; do
      case "${imported,,}" in
        kernel32.dll|user32.dll|gdi32.dll|winmm.dll|advapi32.dll|msvcrt.dll|shell32.dll|ole32.dll|\
        dxguid.dll|ddraw.dll|dsound.dll|version.dll|imm32.dll|oleaut32.dll|api-ms-win-*) ;;
        *) [ -f "$prefix/bin/$imported" ] || die "$(basename "$dll") needs $imported, which is not in $prefix/bin" ;;
      esac
    done < <(dll_imports "$dll")
  done

  # A program links against the prefix the way the demo will (SDL_main, the link order below).
  cat >"$work/smoke.c" <<'EOF'
#include <SDL.h>
#include <SDL_mixer.h>
#include <GL/glu.h>
#include <png.h>
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
int main(int argc, char** argv) {
  int w, h, n;
  (void)argv;
  if (argc > 1) SDL_Init(0);
  return Mix_Linked_Version()->major == 1 && png_access_version_number() > 0 &&
         gluErrorString(0) != NULL && !stbi_info_from_memory((const stbi_uc*)"", 1, &w, &h, &n) ? 0 : 1;
}
EOF
  step "smoke-test link" "$CC" -O2 -I"$prefix/include" -I"$prefix/include/SDL" -Dmain=SDL_main \
    "$work/smoke.c" -o "$work/smoke.exe" -L"$prefix/lib" -static-libgcc \
    -lmingw32 -lSDLmain -lSDL_mixer -lSDL -lpng16 -lglu32 -lopengl32 -mwindows
  for imported in $(dll_imports "$work/smoke.exe"); do
    case "${imported,,}" in
      libsdl-1-2-0.dll|libsdl_mixer-1-2-0.dll|libpng16-16.dll|glu32.dll|opengl32.dll|kernel32.dll|\
      msvcrt.dll|user32.dll) ;;
      *) die "a test program needs $imported" ;;
    esac
  done
}

# --- the key -------------------------------------------------------------------------------------
manifest() {
  local p
  echo "host $mingw_host"
  echo "cc $("$CC" -dumpfullversion) ($CC)"
  for p in "${toolchain[@]}"; do
    echo "deb $p $(dpkg-query -W -f='${Version}' "$p")"
  done
  for p in "${sources[@]}"; do
    echo "src ${p%%=*} ${p#*=}"
  done
  echo "recipe $(recipe_hash cross_environment collect_licences finish_prefix check_prefix)"
}
versions=$(manifest)
key=$(printf '%s\n' "$versions" | sha256sum | cut -c1-16)
[ "${1:-}" = "--print-key" ] && { echo "$key"; exit 0; }
prefix=$cache/mingw64-deps-$key

stop_if_built "$prefix/VERSIONS" "$prefix" "$cache/.lock-$key"

# --- a build -------------------------------------------------------------------------------------
started=$(date +%s)
rm -rf "$prefix"  # a build cut short leaves no VERSIONS: start again
mkdir -p "$prefix"/{include,lib,bin}
work=$(mktemp -d "${TMPDIR:-/tmp}/mingw64-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$cache/build-$key.log
: >"$log"
say "building into $prefix (log: $log)"

# Source packages come from a deb-src entry for bookworm; one is added when there is none.
have_deb_src() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]].*bookworm' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -qsE '^[[:space:]]*Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}
if ! have_deb_src; then
  say "adding /etc/apt/sources.list.d/organ-demo-deb-src.sources"
  as_root tee /etc/apt/sources.list.d/organ-demo-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update -qq
fi

downloads=$cache/debian-sources
jobs=$(nproc)
cross_environment
build_sources
collect_licences
finish_prefix
check_prefix

printf '%s\nkey %s\nbuilt %s in %ss\n' "$versions" "$key" "$(date -u +%FT%TZ)" \
  "$(($(date +%s) - started))" >"$prefix/VERSIONS.tmp"
mv "$prefix/VERSIONS.tmp" "$prefix/VERSIONS"
say "built in $(($(date +%s) - started)) s: $prefix"
echo "$prefix"
