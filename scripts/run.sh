#!/usr/bin/env bash
# Installs what is missing, builds the engine optimised and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}

bash scripts/deps.sh
source scripts/ccache.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    "${LAUNCHER[@]}"
cmake --build build/release -j "$JOBS" --target kelvane sample_game
# The engine finds its data in the working folder: the sample game's folder.
cd build/release/game
exec ../bin/kelvane
