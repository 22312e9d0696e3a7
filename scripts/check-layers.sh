#!/usr/bin/env bash
# Checks that the folders of src/ include only downwards, as src/LAYERS orders them: every
# `#include "folder/file.h"` in src/ (and in tools/, which may use the platform folder) must name
# its own folder or one on a lower line. Prints each line that breaks the rule and fails then.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$root"

# Each folder's layer number, top layer 0; and which of platform/'s sub-folders each folder may
# include (its own always, for one of them).
declare -A layer may_use
n=0
while read -r line; do
  line=${line%%#*}
  [ -z "${line// /}" ] && continue
  if [[ $line =~ ^within\ platform:\ ([a-z_]+)(\ may\ use\ (.*))?$ ]]; then
    may_use[${BASH_REMATCH[1]}]=" ${BASH_REMATCH[3]} "
    continue
  fi
  for folder in $line; do layer[$folder]=$n; done
  n=$((n + 1))
done <"$root/src/LAYERS"
layer[tools]=-1  # the data generator stands above everything; it uses only the PNG writer

bad=0
check_file() {
  local file=$1 own=$2 number text target sub own_sub
  local pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)/(([^"/]+)/)?'
  # The sub-folder of platform/ the file lies in, if any; elsewhere the file's own folder.
  own_sub=$own
  [[ $file =~ ^src/platform/([^/]+)/ ]] && own_sub=${BASH_REMATCH[1]}
  while IFS=: read -r number text; do
    [[ $text =~ $pattern ]] || continue  # no folder: a header beside the file
    target=${BASH_REMATCH[1]}
    sub=${BASH_REMATCH[3]}
    if [ "$target" = platform ] && [ -n "$sub" ] && [ "$sub" != "$own_sub" ]; then
      if [ -z "${may_use[$sub]+x}" ]; then
        echo "$file:$number: includes from platform/$sub/, which src/LAYERS does not list: $text"
        bad=1
      elif [[ ${may_use[$own_sub]:-} != *" $sub "* ]]; then
        echo "$file:$number: may not include from platform/$sub/ (see src/LAYERS): $text"
        bad=1
      fi
    fi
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
  die "includes that point up or sideways (see src/LAYERS)"
fi
say "every include in src/ and tools/ points down"
