#!/usr/bin/env bash
# The Windows build: cross-compiles the three programs for 64-bit Windows with Debian's mingw-w64
# into build-windows/ (BUILD_WINDOWS_DIR) and packs what a Windows machine needs into one zip:
#
#   build-windows/organ-demo-win64.zip
#     demo_window.exe demo_fullscreen.exe demo_capture.exe   the programs
#     *.dll                                                  the libraries they load, no others
#     data/Devil-goat.png data/organ.ogg                     the same bytes as the Linux build's
#     README.txt                                             for Windows users
#     LICENSE.txt                                            the demo's own licence (MIT)
#     licences/NAME.copyright.txt, NAME.COPYING.txt, ...     each shipped library's licence texts
#                                                            (and those of what is linked in)
#     licences/SOURCES.txt                                   the source packages and versions
#   build-windows/organ-demo-win64-sources.zip               those Debian source packages, which
#                                                            the LGPL asks to travel with SDL
#
# It installs what is missing (the cross compiler and wine through build-windows-deps.sh, the
# native build tools and zip through install-deps.sh), takes the libraries from the cache
# (build-windows-deps.sh builds them once, a few minutes) and generates the data with a native
# build of tools/. Extra arguments go to cmake's configure step (-DDEMO_WERROR=ON). The last line
# of standard output is the zip's path.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
build=${BUILD_WINDOWS_DIR:-$root/build-windows}
zip_name=organ-demo-win64

"$root/scripts/install-deps.sh" --windows
deps=$(bash "$root/scripts/build-windows-deps.sh" | tail -n 1)

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DDEMO_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  ${compiler_cache[@]+"${compiler_cache[@]}"} "$@" >/dev/null
nice cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null

# --- the folder that is zipped ---------------------------------------------------------------------
# The same bytes from the same sources: files and the programs' PE headers dated by the last commit.
epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
stage=$build/$zip_name
rm -rf "$stage"
mkdir -p "$stage/data"
programs=(demo_window.exe demo_fullscreen.exe demo_capture.exe)
for program in "${programs[@]}"; do
  SOURCE_DATE_EPOCH=$epoch "$mingw_host-strip" --strip-all -o "$stage/$program" "$build/$program"
done
cp "$build/data/Devil-goat.png" "$build/data/organ.ogg" "$stage/data/"

# The DLLs the programs import, and the ones those import, as far as the deps prefix has them;
# everything else they import is part of Windows.
pending=("${programs[@]}")
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  while read -r dll; do
    [ -f "$deps/bin/$dll" ] && [ ! -f "$stage/$dll" ] || continue
    cp "$deps/bin/$dll" "$stage/"
    pending+=("$dll")
  done < <(dll_imports "$stage/$file")
done

# Windows' Notepad before 2018 shows only CRLF line ends.
sed 's/$/\r/' "$root/docs/windows/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/LICENSE.txt"

# --- the licences ----------------------------------------------------------------------------------
# Each library's Debian copyright file and upstream licence text, as the deps prefix kept them from
# the source packages it built, and those of what the compiler links into every program: the
# mingw-w64 runtime's start-up code and the GCC runtime (libgcc, libstdc++; under GCC's runtime
# library exception). SOURCES.txt names every source package and its version.
mkdir -p "$stage/licences"
cp "$deps/licences/"*.txt "$stage/licences/"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licences/mingw-w64.copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licences/gcc-runtime.copyright.txt"
{
  echo "The Debian source packages (name and version) that the libraries in this zip were built"
  echo "from; the sources zip beside this zip holds those marked *. The organ demo's own sources"
  echo "are under the MIT licence (LICENSE.txt)."
  echo
  while read -r name version; do
    mark=" "
    [ -f "$cache/debian-sources/${name}_${version#*:}.dsc" ] && mark="*"
    echo "$mark $name $version"
  done <"$deps/licences/SOURCES"
  echo "  mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)  (start-up code in the programs)"
  echo "  gcc-mingw-w64 $(dpkg-query -W -f='${Version}' gcc-mingw-w64-x86-64-win32)  (libgcc and libstdc++ in the programs)"
} | sed 's/$/\r/' >"$stage/licences/SOURCES.txt"

# Zipped in a fixed order without extra fields.
find "$stage" -exec touch -h -d "@$epoch" {} +
rm -f "$build/$zip_name.zip"
(cd "$stage" && find . -type f | LC_ALL=C sort | sed 's,^\./,,' |
  TZ=UTC zip -X -q -9 "$build/$zip_name.zip" -@)

# --- the sources zip -------------------------------------------------------------------------------
# Every file of each source package the cache holds (the .dsc names them), stored as they are.
sources_stage=$build/$zip_name-sources
rm -rf "$sources_stage"
mkdir -p "$sources_stage"
while read -r name version; do
  dsc=$cache/debian-sources/${name}_${version#*:}.dsc
  [ -f "$dsc" ] || continue
  cp "$dsc" "$sources_stage/"
  sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]\{32\} [0-9]* //p' "$dsc" | while read -r file; do
    cp "$cache/debian-sources/$file" "$sources_stage/"
  done
done <"$deps/licences/SOURCES"
find "$sources_stage" -exec touch -h -d "@$epoch" {} +
rm -f "$build/$zip_name-sources.zip"
(cd "$sources_stage" && find . -type f | LC_ALL=C sort | sed 's,^\./,,' |
  TZ=UTC zip -X -q -0 "$build/$zip_name-sources.zip" -@)

say "$(du -k "$build/$zip_name.zip" | cut -f1) KB, $(ls "$stage" | tr '\n' ' ')"
say "sources: $(du -k "$build/$zip_name-sources.zip" | cut -f1) KB, $(ls "$sources_stage" | tr '\n' ' ')"
echo "$build/$zip_name.zip"
