#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the example study: the
# working folder is examples/, so its sites configuration, its data and output folders and
# the manual (examples/doc, a link to doc/) are the ones the program finds.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "zandor.sh: no display to open the window on; run it as: xvfb-run -a ./zandor.sh" >&2
    exit 1
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target zandor --parallel "$(nproc)"

program="$PWD/$BUILD_DIR/zandor"
cd examples
exec "$program"
