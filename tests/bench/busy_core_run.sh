#!/usr/bin/env bash
# Benchmark: a whole run of demo_window while another process keeps one core busy (a plain shell
# loop, started in the same session as the demo), on a private X server. Prints the run's FPS
# lines and the slowest second after the first (whose count includes the loading).
#
#   tests/bench/busy_core_run.sh [BUILD_DIR]      (default: build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
source "$root/scripts/lib/xvfb.sh"
start_xvfb 1024x768x24

(while :; do :; done) &
busy=$!
trap 'kill "$busy" 2>/dev/null || true; kill "$XVFB_PID" 2>/dev/null || true' EXIT

output=$(cd "$build" && SDL_AUDIODRIVER=dummy ./demo_window)
kill "$busy"
fps=$(awk '/^FPS:/ { printf "%s ", $2 }' <<<"$output")
echo "FPS with one core busy: $fps"
awk '/^FPS:/ { n++; if (n > 1 && (min == "" || $2 < min)) min = $2 } END {
  printf "slowest second after the first: %d frames (%d seconds counted)\n", min, n - 1 }' \
  <<<"$output"
