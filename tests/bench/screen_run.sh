#!/usr/bin/env bash
# Benchmark: a whole run of one program on a private X server of a given screen size, its frames
# a second printed second by second, then the median and the lowest after the first 2 s (the
# first seconds include the loading and the controller finding its size). Not a test: it judges
# nothing. To compare two ways of showing the show, run it twice on the same quiet machine, e.g.
#
#   tests/bench/screen_run.sh 3840x2160 build/demo_fullscreen --native
#   tests/bench/screen_run.sh 1024x768 build/demo_window
#
#   tests/bench/screen_run.sh SCREEN PROGRAM [ARGUMENTS...]
# SCREEN is WxH in pixels. The program runs in its own folder (where data/ is), sound off.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+x[0-9]+$ ]]; then
  echo "usage: $0 SCREEN PROGRAM [ARGUMENTS...]   (SCREEN: WxH, e.g. 3840x2160)" >&2
  exit 2
fi
screen=$1
program=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shift 2
source "$root/scripts/lib/xvfb.sh"
start_xvfb "${screen}x24"

output=$(cd "$(dirname "$program")" && SDL_AUDIODRIVER=dummy "$program" "$@")
fps=$(awk '/^FPS:/ { printf "%s ", $2 }' <<<"$output")
echo "$(basename "$program") $* on a $screen screen, frames a second: $fps"
awk '/^FPS:/ { n++; if (n > 2) print $2 }' <<<"$output" | sort -n | awk '
  { v[NR] = $1 }
  END {
    if (NR == 0) { print "no seconds after the first 2"; exit }
    median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "after the first 2 s: median %s, lowest %s (%d seconds)\n", median, v[1], NR
  }'
