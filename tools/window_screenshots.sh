#!/bin/sh
# Pictures of the main window with a 304-atom peptide loaded, at 1600, 1000
# and 700 px width, each taken on a fresh X server without a window manager,
# and of a movie of the peptide followed by File > Open of a protein.
#   tools/window_screenshots.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR holds bin/test_app (default build-dev); the PNGs go into OUT_DIR
# (default BUILD_DIR/screenshots) as main_window_<width>.png, movie_made.png,
# movie_then_open.png and movie_then_open_properties.png.
set -eu
build=${1:-build-dev}
out=${2:-$build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
QUARVEX_SCREENSHOTS="$out" xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
    "$build/bin/test_app" -platform xcb --gtest_filter='WindowScreenshots.*'
ls "$out"/main_window_*.png "$out"/movie_*.png
