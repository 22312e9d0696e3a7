# shellcheck shell=bash
# Sourced by the scripts that cross-build from Debian's source packages (build-windows-deps.sh and
# build-windows-ffmpeg.sh), which define `say` and `die` first. For `step` and `fetch` they set
# `log` (the build log), `started` (the build's start, in seconds), `work` (a scratch folder) and
# `downloads` (where source packages are kept, by version, so a new recipe does not fetch them
# again).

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
      apt-get update -qq >>"$log" 2>&1 || true
      (cd "$downloads" && apt-get source -qq --download-only -o APT::Sandbox::User=root "$pinned") >>"$log" 2>&1
    } || { tail -n 5 "$log" >&2; die "cannot download the Debian source package $pinned"; }
  fi
  step "unpack $pinned" dpkg-source --no-check -x "$dsc" "$work/$name"
}
