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

source scripts/leftovers.sh

stage_clock() { printf '%2d:%02d' $((SECONDS / 60)) $((SECONDS % 60)); }
stage() { printf '== [%s] %s\n' "$(stage_clock)" "$*"; }

source scripts/ccache.sh

# A pool of X servers (Xvfb with Mesa's software rasteriser): every test of an executable
# that draws takes one server of the pool for itself, so drawing tests run side by side
# without their windows overlapping (a window that loses the focus to another pauses its
# game). The first server is for the tests that open no window; the shuffled runs give each
# test executable a server of its own. The servers never reset: a server resets when its last
# client leaves, and closes every connection still being set up as it does, so a test that
# connected while another client left could lose its server. Each server logs who connects
# and leaves; a watcher beside it says at once if it stops, and the logs are printed before
# they are removed wherever a drawing test fails.
POOL_SIZE=${DISPLAY_POOL:-24}
POOL_DIR=$(mktemp -d)
POOL=()
POOL_PIDS=()
WATCHERS=()
stop_displays() {
    ((${#WATCHERS[@]})) && kill "${WATCHERS[@]}" 2>/dev/null || true
    ((${#POOL_PIDS[@]})) && kill "${POOL_PIDS[@]}" 2>/dev/null || true
    rm -rf "$POOL_DIR"
}
trap stop_displays EXIT
# The end of server i's log, without the lines of its search for a free display number.
display_log() {
    grep -v '^_XSERVTrans' "$POOL_DIR/xvfb$1.log" | tail -n 40 || true
}
for ((i = 0; i < POOL_SIZE; i++)); do
    (
        # Xvfb picks a free display number itself and writes it once it accepts clients.
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -audit 2 \
            3>"$POOL_DIR/display$i" 2>"$POOL_DIR/xvfb$i.log" &
        echo $! >"$POOL_DIR/pid$i"
        wait $! && status=0 || status=$?
        echo "== [$(stage_clock)] the pool's X server :$(cat "$POOL_DIR/display$i") stopped (status $status); its log ends:" >&2
        display_log "$i" >&2
    ) &
    WATCHERS+=($!)
    for ((wait = 0; wait < 100; wait++)); do
        [[ -s $POOL_DIR/display$i && -s $POOL_DIR/pid$i ]] && break
        sleep 0.1
    done
    POOL_PIDS+=("$(cat "$POOL_DIR/pid$i" 2>/dev/null)")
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
# Everything started from here on carries the run's mark; the servers do not.
mark_test_run

# Whether server i of the pool runs and answers a client, within 20 s.
display_answers() {
    kill -0 "${POOL_PIDS[$1]}" 2>/dev/null &&
        timeout -k 5 20 xdpyinfo -display ":${POOL[$1]}" >/dev/null 2>&1
}

# Server i of the pool: whether it runs and answers, and the end of its log.
report_display() {
    local i=$1 state
    if ! kill -0 "${POOL_PIDS[$i]}" 2>/dev/null; then
        state="has stopped"
    elif display_answers "$i"; then
        state="runs and answers"
    else
        state="runs but does not answer"
    fi
    echo "X server :${POOL[$i]} of the pool (pid ${POOL_PIDS[$i]}) $state; its log ends:"
    display_log "$i"
}

# After each stage: every server of the pool still answers, and says which processes the
# stage left on it, and ends those the run started (a test's child that outlived its test
# puts windows on the server that the next tests find there).
check_displays() {
    local i pid pids left status=0
    for ((i = 0; i < POOL_SIZE; i++)); do
        display_answers "$i" || { report_display "$i"; status=1; }
        pids=$(server_clients "$POOL_DIR/xvfb$i.log")
        left=$(for pid in $pids; do ps -o pid=,args= -p "$pid" 2>/dev/null || true; done)
        if [[ -n $left ]]; then
            printf 'X server :%s of the pool still has clients after the stage:\n%s\n' "${POOL[$i]}" "$left"
            # shellcheck disable=SC2086
            end_leftovers $pids
        fi
    done
    return $status
}

# Where tests failed: the servers named in their output, and any of the pool that no longer
# answers.
report_failed_displays() {
    local named i
    named=" $(grep -oE 'X display :[0-9]+' "$1" | tr -dc '0-9\n' | sort -un | tr '\n' ' ') "
    for ((i = 0; i < POOL_SIZE; i++)); do
        if [[ $named == *" ${POOL[$i]} "* ]] || ! display_answers "$i"; then
            report_display "$i"
        fi
    done
}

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
    local dir=$1 log
    shift
    log="$POOL_DIR/ctest-$(basename "$dir").log"
    if ! test_env "${POOL[0]}" ctest --test-dir "$dir" -j "$JOBS" --output-on-failure --timeout 600 \
        --resource-spec-file "$POOL_DIR/resources.json" "$@" 2>&1 | tee "$log"; then
        report_failed_displays "$log"
        return 1
    fi
    check_displays
}

# Each test executable once as one process, its tests shuffled (a failure prints the seed and
# the command that runs the same order again, from the project's root as here); the
# executables run side by side, each on a server of the pool of its own, in rounds of a
# quarter as many as there are cores (more at once starve the X servers of the drawing
# tests: a window's first exposure then came after the 15 s its test waits).
run_shuffled() {
    local dir=$1 exe name status=0 i j
    local exes=() pids=() results=() seeds=() filters=()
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
        filters[$i]=${filter[*]:+"'${filter[*]}'"}
        # Chosen here: with --gtest_brief the test program does not print the seed it takes.
        seeds[$i]=$((RANDOM + 1))
        # A test that catches SIGTERM is killed 30 s later.
        test_env "${POOL[$((i % POOL_SIZE))]}" timeout -k 30 900 "${exes[$i]}" --gtest_shuffle \
            --gtest_random_seed="${seeds[$i]}" --gtest_brief=1 "${filter[@]}" >"$POOL_DIR/$name.log" 2>&1 &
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
            echo "one process, shuffled: $name FAILED (seed ${seeds[$i]}; the same order again, from $ROOT:" \
                "${exes[$i]} --gtest_shuffle --gtest_random_seed=${seeds[$i]} ${filters[$i]})"
            tail -n 80 "$POOL_DIR/$name.log"
            report_display $((i % POOL_SIZE))
            status=1
        fi
    done
    check_displays || status=1
    return $status
}

stage "ending what tests leave on an X server (a check of this script)"
bash scripts/check-leftovers.sh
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
