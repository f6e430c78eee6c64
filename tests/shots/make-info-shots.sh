#!/usr/bin/env bash
# Shows each information screen on a virtual display and saves pictures of
# them for a person to look at:
#   tests/shots/make-info-shots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR is a build configured with -DTARVIK_TESTS=ON (default: build);
# the pictures go to OUTPUT_DIR (default: a new temporary folder).
set -euo pipefail
# shellcheck source=SCRIPTDIR/shots.sh
source "$(dirname "$0")/shots.sh"

shots_folders tarvik-shots "$@"
shots_run info
