#!/usr/bin/env bash
# The README's pictures: builds the demo and records, with demo_capture on a private X server, the
# frames at five exact show times, one for each part of the timeline:
#   docs/show-05s.png  4 980 ms, the wall of panels      docs/show-35s.png  34 980 ms, the fountains
#   docs/show-18s.png  18 500 ms, the pair pulled in     docs/show-52s.png  51 980 ms, the last panel
#   docs/show-24s.png  23 980 ms, the pairs turning
# Each is scaled to half size and stored with a palette. The capture draws every frame from the
# show's start at a steady 25 a second (the canvas builds up from frame to frame), so the pictures
# are the same on every run.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
"$root/scripts/install-deps.sh" --test  # Xvfb and ImageMagick come with the test tools
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
docs="$root/docs"
mkdir -p "$docs"

# Show time (ms) and picture name; frames fall at 500 + 40 n ms.
shots=(4980:show-05s 18500:show-18s 23980:show-24s 34980:show-35s 51980:show-52s)
first=4980
last=51980
frame_ms=40

source "$root/scripts/lib/xvfb.sh"
start_xvfb 1024x768x24
frames=$(mktemp -d)
trap 'rm -rf "$frames"; kill "$XVFB_PID" 2>/dev/null || true' EXIT
(cd "$build" && ./demo_capture --from "$first" --to "$last" "$frames/shots/")
for shot in "${shots[@]}"; do
  time=${shot%%:*}
  name=${shot#*:}
  frame=$(printf "%s/shots/frame-%05d.png" "$frames" $(((time - first) / frame_ms)))
  convert "$frame" -resize 512x384 -colors 256 "PNG8:$docs/$name.png"
  echo "$docs/$name.png at show time $time ms ($(stat -c %s "$docs/$name.png") bytes)"
done
