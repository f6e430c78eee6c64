#!/usr/bin/env bash
# Shows the add dialog, the partial-data search and the clipboard export
# over the main window on a virtual display and saves pictures of them for a
# person to look at:
#   tests/forms/shots/make-dialog-shots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR is a build configured with -DTARVIK_TESTS=ON (default: build);
# the pictures go to OUTPUT_DIR (default: a new temporary folder).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
build_dir=${1:-$source_dir/build}
out_dir=${2:-$(mktemp -d -t tarvik-dialog-shots.XXXXXX)}
mkdir -p "$out_dir"

cmake --build "$build_dir" --target tst_forms -j2 >&2
TARVIK_SHOTS_DIR=$out_dir QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build_dir/tests/tst_forms" --gtest_also_run_disabled_tests --gtest_filter='DialogShots.*' >&2
echo "$out_dir"
ls "$out_dir" >&2
