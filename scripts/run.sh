#!/usr/bin/env bash
# Installs what is missing, builds the engine optimised and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}

bash scripts/deps.sh
# ccache, where it is installed, keeps compiled objects between runs, also between clones of
# the project (paths are taken relative to the clone), as the test script's builds do.
LAUNCHER=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-25G}
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    "${LAUNCHER[@]}"
cmake --build build/release -j "$JOBS" --target kelvane sample_game
# The engine finds its data in the working folder: the sample game's folder.
cd build/release/game
exec ../bin/kelvane
