#!/usr/bin/env bash
# Runs the real program on a virtual display over a sample directory and
# saves pictures of the splash and of the main window for a person to look at:
#   tests/shots/make-main-shots.sh [BUILD_DIR] [OUTPUT_DIR]
# BUILD_DIR holds the built program and phonesdb (default: build); the
# pictures go to OUTPUT_DIR (default: a new temporary folder).
set -euo pipefail
# shellcheck source=SCRIPTDIR/shots.sh
source "$(dirname "$0")/shots.sh"

shots_folders tarvik-main-shots "$@"
command -v import >/dev/null || { echo "needs ImageMagick's import: scripts/install-deps shots" >&2; exit 1; }

cmake --build "$build_dir" --target tarvik phonesdb -j2 >&2
work=$(mktemp -d -t tarvik-main-store.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$build_dir/tools/phonesdb/phonesdb" sample --db "$work/phones.sqlite" --count 812 >&2

# One display for the whole run: the program, then the pictures.
TARVIK_DB_PHONES=$work/phones.sqlite QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
  xvfb-run -a -s "$shots_screen -noreset" bash -c '
    set -eu
    "$1" &
    program=$!
    sleep 1.5
    import -window root "$2/splash.png"
    sleep 4
    import -window root "$2/main.png"
    kill "$program"
    wait "$program" || true
  ' shots "$build_dir/app/tarvik" "$out_dir" >&2
shots_done
