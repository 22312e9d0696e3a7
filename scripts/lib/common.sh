# shellcheck shell=bash
# What the scripts share. Each sources it first, a command as
#   source "$(dirname "$0")/lib/common.sh"
# and a file of scripts/lib/ from beside itself. It gives:
#   root             the repository's top folder
#   cache            the folder outside the repository where builds and prefixes are kept:
#                    DEMO_CACHE, by default ~/.cache/organ-demo
#   say, die         a line on standard error under the script's name; die then exits with 1
#   as_root          runs a command as root, through sudo when the script is not root
#   install_missing  installs those of the named Debian packages that are not installed
#   mingw_host       the target of Debian's mingw-w64 cross compiler, 64-bit Windows
#   dll_imports      the DLLs that a Windows program or DLL imports, one a line
#   compiler_cache   cmake arguments that compile through ccache when it is installed (the test
#                    command installs it), its files in the cache folder; none without it.
#                    find_compiler_cache looks again after an install. Emscripten's compiler
#                    goes through it as well (EM_COMPILER_WRAPPER).
#   timed            runs a command and says how long it took

# shellcheck disable=SC2034  # root, cache and mingw_host are for the scripts that source this
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${DEMO_CACHE:-$HOME/.cache/organ-demo}
script_name=$(basename "$0" .sh)
mingw_host=x86_64-w64-mingw32

say() { echo "$script_name: $*" >&2; }
die() {
  say "$*"
  exit 1
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Quiet when every package is there; apt waits up to a quarter of an hour for another apt to end.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing: ${missing[*]}"
  local apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  as_root "${apt_get[@]}" update -qq
  as_root "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# A rebuild in a fresh clone compiles only what changed: ccache keys each object by its
# preprocessed source, flags and compiler. Absolute paths under the clone are hashed relative to
# it; the working folder still counts where debugging information records it.
find_compiler_cache() {
  compiler_cache=()
  command -v ccache >/dev/null || return 0
  export CCACHE_DIR=${CCACHE_DIR:-$cache/ccache} CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  export EM_COMPILER_WRAPPER=ccache
  compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}
find_compiler_cache

timed() {
  local what=$1 started status=0
  shift
  started=$(date +%s)
  "$@" || status=$?
  say "$what took $(($(date +%s) - started)) s"
  return "$status"
}

dll_imports() {
  "$mingw_host-objdump" -p "$1" | sed -n 's/^\tDLL Name: //p'
}
