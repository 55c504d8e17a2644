#!/usr/bin/env bash
# Draws every window of mrvtool-gui into docs/screenshots/*.png, on Qt's
# offscreen platform with the program's own fonts (IPA P Gothic through its
# font rules), as the README shows them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --no-build
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target mrvtool-gui-screenshots >/dev/null
# Qt's file dialog keeps its column widths and history in the user's
# configuration: the pictures start from none.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen build/gui/mrvtool-gui-screenshots docs/screenshots
