#!/usr/bin/env bash
# Checks that the folders of src/ include only downwards, as src/LAYERS orders them: every
# `#include "folder/file.h"` in src/ (and in tools/, which may use only the PNG writer's folder)
# must name its own folder or one on a lower line. The libraries of src/CMakeLists.txt follow the
# same order: each builds sources of its own folder only and links only libraries of lower lines.
# Prints each line that breaks a rule and fails then.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cd "$root"

# Each folder's layer number, top layer 0; and which of platform/'s sub-folders each folder may
# include (its own always, for one of them).
declare -A layer may_use library_folder pure
n=0
while read -r line; do
  line=${line%%#*}
  [ -z "${line// /}" ] && continue
  if [[ $line =~ ^within\ platform:\ ([a-z_]+)(\ may\ use\ (.*))?$ ]]; then
    may_use[${BASH_REMATCH[1]}]=" ${BASH_REMATCH[3]} "
    continue
  fi
  if [[ $line =~ ^pure\ (.*)$ ]]; then
    for folder in ${BASH_REMATCH[1]}; do pure[$folder]=1; done
    continue
  fi
  if [[ $line =~ ^library\ ([A-Za-z_]+):\ ([a-z_]+)\ *$ ]]; then
    library_folder[${BASH_REMATCH[1]}]=${BASH_REMATCH[2]}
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
    if [ -n "${pure[$own]+x}" ] && [[ $text =~ \<(SDL|GL)/ ]]; then
      echo "$file:$number: $own/ is pure (src/LAYERS) and may not include SDL or OpenGL: $text"
      bad=1
    fi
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
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "$file" || true)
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

# The libraries: each add_library and target_link_libraries call of src/CMakeLists.txt on one line
# (comments dropped), then its sources and its links held against src/LAYERS.
while read -r command target words; do
  [ -n "${library_folder[$target]+x}" ] || continue
  own=${library_folder[$target]}
  for word in $words; do
    case $command in
      add_library)
        [[ $word =~ ^([a-z_]+)/ ]] || continue  # STATIC, or a variable of platform sources
        if [ "${BASH_REMATCH[1]}" != "$own" ]; then
          echo "src/CMakeLists.txt: $target builds $word, outside its folder $own/"
          bad=1
        fi
        ;;
      target_link_libraries)
        [ -n "${library_folder[$word]+x}" ] || continue  # a system library
        below=${library_folder[$word]}
        if [ "$below" != "$own" ] && [ "${layer[$below]}" -le "${layer[$own]}" ]; then
          echo "src/CMakeLists.txt: $target ($own/) may not link $word ($below/, not below it)"
          bad=1
        fi
        ;;
    esac
  done
done < <(sed 's/#.*//' "$root/src/CMakeLists.txt" | tr '\n' ' ' | grep -oE '(add_library|target_link_libraries)\([^)]*\)' | tr '()' '  ')
for target in "${!library_folder[@]}"; do
  if ! grep -qE "add_library\($target " "$root/src/CMakeLists.txt"; then
    echo "src/LAYERS names the library $target, which src/CMakeLists.txt does not build"
    bad=1
  fi
done

if [ "$bad" -ne 0 ]; then
  die "includes or libraries that point up or sideways (see src/LAYERS)"
fi
say "every include in src/ and tools/ and every library of src/ points down"
