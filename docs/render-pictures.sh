#!/usr/bin/env bash
# Renders the pictures of the user guide into docs/: the main window and every dialog, filled with the
# demo administration, taken during a real conversion on the offscreen platform (no display needed).
#   docs/render-pictures.sh            (./pxl pictures does the same after installing and building)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target pxl_pictures >/dev/null
# A fixed folder, so that the pictures show the same location every time.
work=/tmp/paxelon
rm -rf "$work"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen ./build/pxl_pictures docs "$work" 2> >(grep -v -e propagateSizeHints -e XDG_RUNTIME_DIR >&2)
