#!/usr/bin/env bash
# Configures and builds the programs, the data files and (with -DDEMO_TESTS=ON) the tests into
# BUILD_DIR (default: build/ in the repository). Extra arguments go to cmake's configure step.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${compiler_cache[@]+"${compiler_cache[@]}"} \
  "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
