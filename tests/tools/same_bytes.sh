#!/usr/bin/env bash
# make_data writes the same bytes every time: two runs into fresh folders give files equal byte for
# byte, and equal to the ones the build wrote. Arguments: the make_data program and the build's
# data folder.
set -euo pipefail
make_data=$1
built=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$make_data" "$scratch/first"
"$make_data" "$scratch/second"
for name in Devil-goat.png organ.ogg; do
  cmp "$scratch/first/$name" "$scratch/second/$name"
  cmp "$scratch/first/$name" "$built/$name"
  echo "$name: $(wc -c <"$scratch/first/$name") bytes, the same in both runs and in the build"
done
