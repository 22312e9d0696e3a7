#!/usr/bin/env bash
# The Debian package: builds the three programs and the data for /usr into build-deb/
# (BUILD_DEB_DIR) and packs what the install rules (packaging/) put there with CPack:
#
#   build-deb/organ-demo_VERSION_amd64.deb
#
# It installs what is missing (the build tools, and dpkg-dev, whose dpkg-shlibdeps computes the
# package's dependencies). The version is the CMake project()'s. Extra arguments go to cmake's
# configure step. The last line of standard output is the package's path.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
build=${BUILD_DEB_DIR:-$root/build-deb}

"$root/scripts/install-deps.sh" --deb
cd "$root"  # dpkg-buildflags maps the working folder out of the debugging information

# The same bytes from the same sources: the changelog's date is the last commit's.
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)
export SOURCE_DATE_EPOCH
# Debian's compiler and linker flags with every hardening feature (fortified C library calls,
# stack protector, read-only relocations bound at start-up); none of them touches floating point,
# so the frames stay those of the build tree.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
flags() { dpkg-buildflags --get "$1"; }
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" -DDEMO_TESTS=OFF \
  ${compiler_cache[@]+"${compiler_cache[@]}"} "$@" >/dev/null
nice cmake --build "$build" -j"$(nproc)" -- --no-print-directory >/dev/null
rm -f "$build"/organ-demo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

deb=$(ls "$build"/organ-demo_*.deb)
say "$(du -k "$deb" | cut -f1) KB, $(dpkg-deb -f "$deb" Depends)"
echo "$deb"
