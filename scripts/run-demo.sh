#!/usr/bin/env bash
# The run command: installs what is missing, builds the demo and its data, and plays the show in a
# window. Escape leaves early.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
if [ -z "${DISPLAY:-}" ]; then
  die "no display to show the demo on (DISPLAY is not set): run it on a desktop, or under xvfb-run"
fi
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "${BUILD_DIR:-$root/build}"   # the program and its data/ folder sit side by side here
exec ./demo_window
