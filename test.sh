#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh

# Message boxes, file and print dialogs, and menus and dialogs run with exec are made in one
# place only, the prompt seam.
if ! scripts/check-prompt-seam.sh app; then
    echo "modal prompts outside app/common/Prompts.cpp (above)" >&2
    exit 1
fi

# The tracked sources keep the layout of .clang-format.
mapfile -t FORMAT_FILES < <(git ls-files -- '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${FORMAT_FILES[@]}"; then
    echo "sources not formatted as .clang-format says (above); run clang-format -i on them" >&2
    exit 1
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" | tee "$BUILD_DIR/ctest.log"

# A short fuzz pass over the readers of a study's files (fuzz/README.md lists them; clang,
# sanitizers), in a build folder of its own.
FUZZ_BUILD_DIR="$BUILD_DIR-fuzz" fuzz/run.sh 20

# The test summary again, as the last thing printed.
grep -E "tests passed|tests failed" "$BUILD_DIR/ctest.log" | tail -n 1
