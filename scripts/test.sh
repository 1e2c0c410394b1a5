#!/usr/bin/env bash
# Installs what is missing, builds the engine three times and runs the tests under virtual
# X displays: optimised with g++; with AddressSanitizer + UndefinedBehaviorSanitizer and the
# fuzz targets with clang; and the threaded tests alone with ThreadSanitizer. Every test
# executable of the first two builds also runs once more as one process in shuffled order,
# so that tests hold in any order side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}
SECONDS=0

bash scripts/deps.sh

stage() { printf '== [%2d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }

# ccache, where it is installed, keeps compiled objects between runs of this script, also
# from another clone of the project (paths are taken relative to the clone).
LAUNCHER=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$ROOT CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-25G}
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# A pool of X servers (Xvfb with Mesa's software rasteriser): every test of an executable
# that draws takes one server of the pool for itself, so drawing tests run side by side
# without their windows overlapping (a window that loses the focus to another pauses its
# game). The first server is for the tests that open no window; the shuffled runs give each
# test executable a server of its own.
POOL_SIZE=${DISPLAY_POOL:-24}
POOL_DIR=$(mktemp -d)
POOL=()
POOL_PIDS=()
stop_displays() {
    ((${#POOL_PIDS[@]})) && kill "${POOL_PIDS[@]}" 2>/dev/null || true
    rm -rf "$POOL_DIR"
}
trap stop_displays EXIT
for ((i = 0; i < POOL_SIZE; i++)); do
    # Xvfb picks a free display number itself and writes it once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$POOL_DIR/display$i" 2>"$POOL_DIR/xvfb$i.log" &
    POOL_PIDS+=($!)
    for ((wait = 0; wait < 100; wait++)); do
        [[ -s $POOL_DIR/display$i ]] && break
        sleep 0.1
    done
    number=$(tr -dc 0-9 <"$POOL_DIR/display$i")
    [[ -n $number ]] || { echo "Xvfb did not start:"; cat "$POOL_DIR/xvfb$i.log"; exit 1; }
    POOL+=("$number")
done
{
    printf '{"version":{"major":1,"minor":0},"local":[{"displays":['
    for ((i = 1; i < POOL_SIZE; i++)); do
        ((i > 1)) && printf ','
        printf '{"id":"%s","slots":1}' "${POOL[$i]}"
    done
    printf ']}]}\n'
} >"$POOL_DIR/resources.json"

# The environment of every test: software GL, no sound card, the sanitizers' options.
test_env() {
    local display=$1
    shift
    env DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
        LSAN_OPTIONS=suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$ROOT/scripts/tsan.supp \
        "$@"
}

run_tests() {
    local dir=$1
    shift
    test_env "${POOL[0]}" ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --timeout 600 \
        --resource-spec-file "$POOL_DIR/resources.json" "$@"
}

# Each test executable once as one process, its tests shuffled (the seed is printed); the
# executables run side by side, each on a server of the pool of its own, in rounds of a
# quarter as many as there are cores (more at once starve the X servers of the drawing
# tests: a window's first exposure then came after the 15 s its test waits).
run_shuffled() {
    local dir=$1 exe name status=0 i j
    local exes=() pids=() results=()
    local round=$((JOBS / 4 > 0 ? JOBS / 4 : 1))
    ((round > POOL_SIZE)) && round=$POOL_SIZE
    for exe in "$dir"/tests/test_*; do
        [[ -f $exe && -x $exe && $exe != *.cmake ]] && exes+=("$exe")
    done
    for ((i = 0; i < ${#exes[@]}; i++)); do
        if ((i > 0 && i % round == 0)); then
            for ((j = i - round; j < i; j++)); do
                wait "${pids[$j]}" && results[$j]=0 || results[$j]=1
            done
        fi
        name=$(basename "${exes[$i]}")
        local filter=()
        # The sample game's end-to-end tests each run the game in a child process of its
        # own: one shuffled process adds nothing for them but minutes.
        [[ $name == test_sample ]] && filter=(--gtest_filter=-Sample*GLTest.*)
        test_env "${POOL[$((i % POOL_SIZE))]}" timeout 900 "${exes[$i]}" --gtest_shuffle --gtest_random_seed=0 \
            --gtest_brief=1 "${filter[@]}" >"$POOL_DIR/$name.log" 2>&1 &
        pids+=($!)
    done
    for ((i = 0; i < ${#exes[@]}; i++)); do
        [[ -n ${results[$i]:-} ]] || { wait "${pids[$i]}" && results[$i]=0 || results[$i]=1; }
    done
    for ((i = 0; i < ${#exes[@]}; i++)); do
        name=$(basename "${exes[$i]}")
        if ((results[i] == 0)); then
            echo "one process, shuffled: $name passed"
        else
            echo "one process, shuffled: $name FAILED"
            grep -m1 "Randomizing tests' orders" "$POOL_DIR/$name.log" || true
            tail -n 80 "$POOL_DIR/$name.log"
            status=1
        fi
    done
    return $status
}

stage "optimised build (g++, RelWithDebInfo)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc \
    -DKELVANE_TEST_DISPLAY_POOL=ON "${LAUNCHER[@]}"
cmake --build build/release -j "$JOBS"
stage "optimised build: tests"
run_tests build/release
stage "optimised build: each test executable shuffled"
run_shuffled build/release

# -O1: the sanitizers' checks stay exact, and the tests run several times faster than at -O0.
stage "sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1" \
    -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF -DKELVANE_TEST_DISPLAY_POOL=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "${LAUNCHER[@]}"
cmake --build build/sanitize -j "$JOBS"
stage "sanitizer build: tests"
run_tests build/sanitize
stage "sanitizer build: each test executable shuffled"
run_shuffled build/sanitize

stage "thread sanitizer build (clang, ThreadSanitizer, threaded tests only)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVANE_BENCH=OFF -DKELVANE_FUZZ=OFF \
    -DKELVANE_TEST_DISPLAY_POOL=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -O1" -DCMAKE_C_FLAGS="-fsanitize=thread -O1" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" "${LAUNCHER[@]}"
cmake --build build/tsan -j "$JOBS" --target kelvane_threaded_tests
stage "thread sanitizer build: threaded tests"
run_tests build/tsan -L threaded

stage "fuzz smoke run"
JOBS=$JOBS bash scripts/fuzz-smoke.sh build/sanitize
stage "done"
