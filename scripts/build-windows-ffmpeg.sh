#!/usr/bin/env bash
# Builds an ffmpeg.exe for the tests of the Windows capture: Debian's own ffmpeg and x264 source
# packages, cross-built with Debian's mingw-w64 into one static program that does exactly what
# demo_capture.exe asks of it (raw frames from a pipe, the show's sound as a WAV file, vflip and volume,
# H.264 through libx264, AAC, MP4 and Matroska). It is not shipped: a user brings their own
# ffmpeg.exe. Debian has none for Windows, and wine cannot stand in a Linux ffmpeg for it (a Unix
# program wine starts gets the parent's standard handles, not the pipe it was given).
#
#   ${DEMO_CACHE:-$HOME/.cache/organ-demo}/mingw64-ffmpeg-<key>/ffmpeg.exe
#
# <key> is a hash of the source versions, the cross compiler and the recipe (the functions below
# that build it, as bash reads them: comments do not count). With the program built the script
# only prints its path (always the last line of standard output). Without assembly (no nasm
# needed); a cold build takes a few minutes. build-windows-deps.sh must have run first (it
# installs the cross compiler and adds the deb-src entry).
#
#   DEMO_CACHE=DIR   where the cache lives (default ~/.cache/organ-demo)
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
source "$root/scripts/lib/debian-sources.sh"

# Debian source packages, pinned, built in this order, each by its function build_NAME below.
sources=(
  x264=2:0.164.3095+gitbaee400-3
  ffmpeg=7:5.1.9-0+deb12u1
)
CC=$mingw_host-gcc-win32
command -v "$CC" >/dev/null || die "$CC not found: run scripts/build-windows-deps.sh first"

# --- the recipe ----------------------------------------------------------------------------------
# x264: the library alone, static, 8-bit, threads through Windows' own API.
build_x264() {
  step "x264 configure" ./configure --host="$mingw_host" --cross-prefix="$mingw_host-" --prefix="$prefix" \
    --enable-static --disable-cli --disable-asm --disable-opencl --bit-depth=8 \
    --extra-cflags="-O2 -g0"
  sed -i "s/^CC=.*/CC=$CC/" config.mak
  step "x264 build" make -j"$jobs"
  step "x264 install" make install-lib-dev install-lib-static
}

# ffmpeg: nothing but what the capture's command line needs, and the filters ffmpeg puts in by
# itself to convert pixel and sample formats.
build_ffmpeg() {
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig  # x264 from the build above, nothing of Linux
  step "ffmpeg configure" ./configure --prefix="$prefix" --target-os=mingw32 --arch=x86_64 \
    --enable-cross-compile --cross-prefix="$mingw_host-" --cc="$CC" --pkg-config=pkg-config \
    --pkg-config-flags=--static --extra-cflags="-I$prefix/include -O2 -g0" \
    --extra-ldflags="-L$prefix/lib -static" --enable-gpl --enable-libx264 \
    --disable-everything --disable-autodetect --disable-asm --disable-doc --disable-debug \
    --disable-network --disable-ffplay --disable-ffprobe --enable-w32threads \
    --enable-protocol=file,pipe --enable-demuxer=rawvideo,wav --enable-decoder=rawvideo,pcm_s16le \
    --enable-encoder=libx264,aac --enable-muxer=mp4,mov,matroska \
    --enable-filter=vflip,volume,scale,format,aformat,aresample,null,anull,atrim,trim,setpts,asetpts \
    --enable-swscale --enable-swresample
  step "ffmpeg build" make -j"$jobs" ffmpeg.exe
  mkdir -p "$out.new"
  "$mingw_host-strip" -o "$out.new/ffmpeg.exe" ffmpeg.exe
}

# --- the key -------------------------------------------------------------------------------------
key=$( {
  echo "cc $("$CC" -dumpfullversion)"
  dpkg-query -W -f='${Package} ${Version}\n' binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  printf '%s\n' "${sources[@]}"
  recipe_hash
} | sha256sum | cut -c1-16)
out=$cache/mingw64-ffmpeg-$key
stop_if_built "$out/ffmpeg.exe" "$out/ffmpeg.exe" "$cache/.lock-ffmpeg-$key"

# --- a build -------------------------------------------------------------------------------------
started=$(date +%s)
work=$(mktemp -d "${TMPDIR:-/tmp}/mingw64-ffmpeg.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
log=$cache/build-ffmpeg-$key.log
: >"$log"
say "building $out/ffmpeg.exe (log: $log)"

downloads=$cache/debian-sources
jobs=$(nproc)
export LC_ALL=C TZ=UTC
build_sources
printf '%s\n' "${sources[@]}" "cc $("$CC" -dumpfullversion)" >"$out.new/VERSIONS"
rm -rf "$out"
mv "$out.new" "$out"
say "built in $(($(date +%s) - started)) s"
echo "$out/ffmpeg.exe"
