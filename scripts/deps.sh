#!/usr/bin/env bash
# Installs every Debian package the engine, its tests and its benchmarks need.
# Packages already present are skipped, so a second run costs nothing.
set -euo pipefail

PACKAGES=(
    # toolchain
    cmake ninja-build g++ clang libclang-rt-14-dev llvm pkg-config ccache
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils libgl1-mesa-dri lua5.4 luajit
    # the X server's core fonts: without them SDL's X11 message box (the start-up error box)
    # cannot be shown under Xvfb
    xfonts-base
    # engine libraries
    libsdl2-dev libglew-dev libgl-dev zlib1g-dev liblzo2-dev libpng-dev libstb-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
    libimgui-dev libopenal-dev libsndfile1-dev
    # Sheep compiler generators
    flex libfl-dev bison
    # the sample game's voice lines
    espeak-ng
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
