#!/usr/bin/env bash
# Builds the engine and processes the bundled example study (examples/) as the main
# window's Run does, then prints the Cormack-Jolly-Seber estimates of its capture histories.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-packages.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target zandor-bench --parallel "$(nproc)"
bench="$PWD/$BUILD_DIR/bench/zandor-bench"
"$bench" run examples/study.zdc
"$bench" cjs examples/output/spring11.ch
