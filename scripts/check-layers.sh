#!/usr/bin/env bash
# Checks that the folders of src/ include only downwards, as src/LAYERS orders them: every
# `#include "folder/file.h"` in src/ (and in tools/, which may use the platform folder) must name
# its own folder or one on a lower line. Prints each line that breaks the rule and fails then.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# Each folder's layer number, top layer 0.
declare -A layer
n=0
while read -r line; do
  line=${line%%#*}
  [ -z "${line// /}" ] && continue
  for folder in $line; do layer[$folder]=$n; done
  n=$((n + 1))
done <"$root/src/LAYERS"
layer[tools]=-1  # the data generator stands above everything; it uses only the PNG writer

bad=0
check_file() {
  local file=$1 own=$2 number text target
  local pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)/'
  while IFS=: read -r number text; do
    [[ $text =~ $pattern ]] || continue  # no folder: a header beside the file
    target=${BASH_REMATCH[1]}
    if [ -z "${layer[$target]+x}" ]; then
      echo "$file:$number: includes from $target/, which src/LAYERS does not list: $text"
      bad=1
    elif [ "$target" != "$own" ] && [ "${layer[$target]}" -le "${layer[$own]}" ]; then
      echo "$file:$number: $own/ may not include from $target/ (not below it in src/LAYERS): $text"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
}

for dir in "$root"/src/*/; do
  own=$(basename "$dir")
  if [ -z "${layer[$own]+x}" ]; then
    echo "src/$own/ is not listed in src/LAYERS"
    bad=1
    continue
  fi
  while IFS= read -r file; do check_file "${file#"$root"/}" "$own"; done \
    < <(find "$dir" -name '*.h' -o -name '*.cpp' | sort)
done
while IFS= read -r file; do check_file "${file#"$root"/}" tools; done \
  < <(find "$root/tools" -name '*.h' -o -name '*.cpp' | sort)

if [ "$bad" -ne 0 ]; then
  echo "check-layers: includes that point up or sideways (see src/LAYERS)" >&2
  exit 1
fi
echo "check-layers: every include in src/ and tools/ points down"
