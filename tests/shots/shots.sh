# shellcheck shell=bash
# Sourced by the scripts that show windows on a virtual display and save
# pictures of them for a person to look at (tests/shots/make-*-shots.sh).

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The virtual display every picture is taken on.
shots_screen="-screen 0 1280x1024x24"

# shots_folders PREFIX [BUILD_DIR] [OUTPUT_DIR]: sets build_dir (default:
# build) and out_dir (default: a new temporary folder named after PREFIX).
shots_folders() {
  local prefix=$1
  shift
  build_dir=${1:-$source_dir/build}
  out_dir=${2:-$(mktemp -d -t "$prefix.XXXXXX")}
  mkdir -p "$out_dir"
}

# Prints where the pictures are, and lists them on standard error.
shots_done() {
  echo "$out_dir"
  ls "$out_dir" >&2
}

# shots_run SET: builds the picture program and runs its picture set SET
# (info, dialogs or edit) on a virtual display, saving into out_dir.
shots_run() {
  cmake --build "$build_dir" --target tarvik_shots -j2 >&2
  QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 xvfb-run -a -s "$shots_screen" \
    "$build_dir/tests/shots/tarvik_shots" "$1" "$out_dir" >&2
  shots_done
}
