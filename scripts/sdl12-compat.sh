#!/usr/bin/env bash
# Debian's other SDL 1.2, libsdl1.2-compat (a compatibility layer over SDL2 and the default SDL 1.2
# from Debian 13 on), unpacked into a private folder outside the repository, so that the tests can
# load it in place of the classic library (LD_LIBRARY_PATH) while the classic build stays
# installed. Prints the folder that holds its libSDL-1.2.so.0. A second run finds it cached.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
version=$(apt-cache policy libsdl1.2-compat | awk '/Candidate:/ { print $2 }')
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
  die "Debian offers no libsdl1.2-compat here"
fi
folder="$cache/sdl12-compat-$version"
lib="$folder/usr/lib/x86_64-linux-gnu/sdl12-compat"
if [ ! -e "$lib/libSDL-1.2.so.0" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # apt's sandbox user must be able to write where the package lands.
  chmod 755 "$work"
  (cd "$work" && apt-get download -q "libsdl1.2-compat=$version" >/dev/null 2>&1) ||
    die "cannot download libsdl1.2-compat $version"
  mkdir -p "$folder.partial"
  dpkg -x "$work"/libsdl1.2-compat_*.deb "$folder.partial"
  rm -rf "$folder"
  mv "$folder.partial" "$folder"
fi
echo "$lib"
