#!/usr/bin/env bash
# Installs what is missing, builds the engine three times and runs the tests under a virtual
# X display: optimised with g++; with AddressSanitizer + UndefinedBehaviorSanitizer and the
# fuzz targets with clang; and the threaded tests alone with ThreadSanitizer. Every test
# executable of the first two builds also runs once more as one process in shuffled order,
# so that tests hold in any order side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}

bash scripts/deps.sh

# Drawing tests need an X display; Xvfb with Mesa's software rasteriser gives one.
with_display() {
    LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp \
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}

run_tests() {
    local dir=$1
    shift
    with_display ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --timeout 600 "$@"
}

# Each test executable once as one process, its tests shuffled (the seed is printed).
run_shuffled() {
    local dir=$1 exe log filter status=0
    for exe in "$dir"/tests/test_*; do
        [[ -f $exe && -x $exe && $exe != *.cmake ]] || continue
        log=$(mktemp)
        filter=()
        # The sample game's end-to-end tests each run the game in a child process of its
        # own: one shuffled process adds nothing for them but minutes.
        if [[ $(basename "$exe") == test_sample ]]; then
            filter=(--gtest_filter=-SampleGameGLTest.*)
        fi
        echo "one process, shuffled: $(basename "$exe")"
        if ! with_display timeout 900 "$exe" --gtest_shuffle --gtest_random_seed=0 --gtest_brief=1 "${filter[@]}" >"$log" 2>&1; then
            grep -m1 "Randomizing tests' orders" "$log" || true
            tail -n 80 "$log"
            status=1
        fi
        rm -f "$log"
    done
    return $status
}

echo "== optimised build (g++, RelWithDebInfo)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc
cmake --build build/release -j "$JOBS"
run_tests build/release
run_shuffled build/release

echo "== sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
cmake --build build/sanitize -j "$JOBS"
run_tests build/sanitize
run_shuffled build/sanitize

echo "== thread sanitizer build (clang, ThreadSanitizer, threaded tests only)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_BENCH=OFF -DKELVANE_FUZZ=OFF \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_C_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build build/tsan -j "$JOBS" --target kelvane_threaded_tests
run_tests build/tsan -L threaded

echo "== fuzz smoke run"
bash scripts/fuzz-smoke.sh build/sanitize
