# shellcheck shell=bash disable=SC2154  # log, started, work, downloads and sources: the script's
# Sourced by the scripts that cross-build from Debian's source packages (build-windows-deps.sh and
# build-windows-ffmpeg.sh), after common.sh. Such a script lists its packages as NAME=VERSION in
# `sources` and builds each in a function build_NAME (with `_` for every character of NAME other
# than a letter or digit: build_libpng1_6), run in the unpacked package's folder. For a build it
# sets `log` (the build log), `started` (the build's start, in seconds), `work` (a scratch folder)
# and `downloads` (where source packages are kept, by version, so a new recipe does not fetch them
# again), then calls build_sources.

# Ends the script, printing RESULT, when the file DONE shows an earlier build finished; otherwise
# takes the lock file LOCK (waiting while another run builds the same thing) and looks again.
stop_if_built() {
  local done=$1 result=$2 lock=$3
  if [ ! -f "$done" ]; then
    mkdir -p "$(dirname "$lock")"
    exec 9>"$lock"
    flock 9
  fi
  if [ -f "$done" ]; then
    say "cached: $result"
    echo "$result"
    exit 0
  fi
}

# Runs a step with its output in the log; on failure shows the end of the log and exits.
step() {
  local what=$1
  shift
  echo "=== [$(($(date +%s) - started)) s] $what: $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    say "FAILED: $what. The end of $log:"
    tail -n 40 "$log" >&2
    exit 1
  fi
}

# Downloads the source package NAME=VERSION (once) and unpacks it into $work/NAME with Debian's
# patches applied, as in Debian's own build.
fetch() {
  local pinned=$1 name=${1%%=*} version=${1#*=}
  local dsc="$downloads/${name}_${version#*:}.dsc"
  mkdir -p "$downloads"
  if [ ! -f "$dsc" ]; then
    (cd "$downloads" && apt-get source -qq --download-only -o APT::Sandbox::User=root "$pinned") >>"$log" 2>&1 || {
      as_root apt-get update -qq >>"$log" 2>&1 || true
      (cd "$downloads" && apt-get source -qq --download-only -o APT::Sandbox::User=root "$pinned") >>"$log" 2>&1
    } || { tail -n 5 "$log" >&2; die "cannot download the Debian source package $pinned"; }
  fi
  step "unpack $pinned" dpkg-source --no-check -x "$dsc" "$work/$name"
}

# The name of the function that builds the source package NAME.
build_function() {
  echo "build_${1//[^[:alnum:]]/_}"
}

# Builds every package of `sources`, in order: fetched, unpacked, and built by its function with
# SOURCE_DATE_EPOCH set from its changelog, as Debian's own build sets it.
build_sources() {
  local pinned name
  for pinned in "${sources[@]}"; do
    name=${pinned%%=*}
    fetch "$pinned"
    cd "$work/$name" || exit
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -STimestamp)
    export SOURCE_DATE_EPOCH
    "$(build_function "$name")"
  done
}

# A short hash of the recipe, for a cache key: the functions named, every package's build
# function and the ones above that fetch and build, as bash holds them (its own layout, without
# comments). A new comment or a reworded message elsewhere leaves the key as it was.
recipe_hash() {
  local pinned functions=("$@" fetch build_sources)
  for pinned in "${sources[@]}"; do functions+=("$(build_function "${pinned%%=*}")"); done
  declare -f "${functions[@]}" | sha256sum | cut -c1-16
}
