#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh writes it to build-web/) on
# http://127.0.0.1:8000/ until Ctrl-C. Another folder or port: WEB_OUTPUT, PORT.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
output=${WEB_OUTPUT:-$root/build-web}
if [ ! -f "$output/index.html" ]; then
  die "no page in $output: run bash scripts/build-web.sh first."
fi
exec node "$root/scripts/lib/web-server.mjs" "$output" "${PORT:-8000}"
