#!/usr/bin/env bash
# Installs what is missing, builds the engine twice (optimised with g++, and with
# AddressSanitizer + UndefinedBehaviorSanitizer and the fuzz targets with clang),
# and runs every test of both builds under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}

bash scripts/deps.sh

run_tests() {
    local dir=$1
    # Drawing tests need an X display; Xvfb with Mesa's software rasteriser gives one.
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --timeout 600
}

echo "== optimised build (g++, RelWithDebInfo)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
cmake --build build/release -j "$JOBS"
run_tests build/release

echo "== sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build/sanitize -j "$JOBS"
run_tests build/sanitize

echo "== fuzz smoke run"
bash scripts/fuzz-smoke.sh build/sanitize
