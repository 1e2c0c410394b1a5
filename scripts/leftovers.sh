# shellcheck shell=bash
# Sourced by scripts/test.sh: the processes a test run left on its X servers, and their end.
#
# A test that runs out of time is killed, but the game it started runs in a session of its own
# and outlives it, its window still on the server where the next test finds it. Such a process
# has lost its parent, so the run's tree no longer leads to it; what it keeps is the
# environment it was started with. The run marks that environment (KELVANE_TEST_RUN, which
# everything it starts inherits), and only a client of the run's servers that carries the
# mark is ended: never a process that another program put on the server, even one that took
# a number the log names once it was free.

# Marks everything started from here on as the run's own.
mark_test_run() {
    KELVANE_TEST_RUN="kelvane-test-run-$$-$(date +%s%N)"
    export KELVANE_TEST_RUN
}

# The processes still connected to an X server, from its log of who connects and leaves
# (-audit 2), one process id a line.
server_clients() {
    awk 'match($0, /client [0-9]+ /) { id = substr($0, RSTART, RLENGTH) }
         / connected from / && match($0, /pid=[0-9]+/) { pid[id] = substr($0, RSTART + 4, RLENGTH - 4) }
         / disconnected$/ { delete pid[id] }
         END { for(c in pid) print pid[c] }' "$1" | sort -un
}

# Whether the process runs (a zombie has ended: only its parent can still reap it).
process_runs() {
    local state
    state=$(awk '{ sub(/.*\) /, ""); print substr($0, 1, 1) }' "/proc/$1/stat" 2>/dev/null) || return 1
    [[ -n $state && $state != Z && $state != X ]]
}

any_runs() {
    local pid
    for pid in "$@"; do
        process_runs "$pid" && return 0
    done
    return 1
}

# Whether the process was started by this run: its environment, as it was started, holds the
# run's mark (readable only for the user's own processes). Never the script itself.
of_this_run() {
    [[ -n ${KELVANE_TEST_RUN:-} && $1 != "$$" && $1 != "$BASHPID" ]] &&
        grep -qzxF "KELVANE_TEST_RUN=$KELVANE_TEST_RUN" "/proc/$1/environ" 2>/dev/null
}

# Ends the processes given (ids) that are this run's own: SIGTERM, then SIGKILL for any still
# running after LEFTOVER_WAIT seconds (10). Names each, and each it leaves alone.
end_leftovers() {
    local pid ours=() tries
    for pid in "$@"; do
        process_runs "$pid" || continue
        if of_this_run "$pid"; then
            echo "ending process left by the tests: $(ps -o pid=,args= -p "$pid" 2>/dev/null || echo "$pid")"
            ours+=("$pid")
            kill -TERM "$pid" 2>/dev/null || true
        else
            echo "left alone, not started by this test run: $(ps -o pid=,args= -p "$pid" 2>/dev/null || echo "$pid")"
        fi
    done
    ((${#ours[@]})) || return 0
    for ((tries = 0; tries < ${LEFTOVER_WAIT:-10} * 10; tries++)); do
        any_runs "${ours[@]}" || return 0
        sleep 0.1
    done
    for pid in "${ours[@]}"; do
        # Checked again: the id may have gone to a new process since.
        if process_runs "$pid" && of_this_run "$pid"; then
            echo "still running ${LEFTOVER_WAIT:-10} s after SIGTERM, killed: $(ps -o pid=,args= -p "$pid" 2>/dev/null || echo "$pid")"
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
}
