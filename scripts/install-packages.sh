#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the fuzz pass need, when missing.
set -euo pipefail

PACKAGES=(cmake g++ ninja-build qt6-base-dev qt6-base-dev-tools libgtest-dev clang
          libclang-rt-14-dev libgl-dev fonts-dejavu-core xvfb xauth clang-format poppler-utils)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
