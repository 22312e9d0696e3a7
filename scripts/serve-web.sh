#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh writes it to build-web/) on
# http://127.0.0.1:8000/ until Ctrl-C. Another folder or port: WEB_OUTPUT, PORT.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
output=${WEB_OUTPUT:-$root/build-web}
if [ ! -f "$output/index.html" ]; then
  echo "No page in $output: run bash scripts/build-web.sh first." >&2
  exit 1
fi
exec node "$root/scripts/lib/web-server.mjs" "$output" "${PORT:-8000}"
