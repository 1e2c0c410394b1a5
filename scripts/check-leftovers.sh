#!/usr/bin/env bash
# Checks how scripts/test.sh ends what the tests left on an X server: on a server of its own,
# two orphaned clients that carry the run's mark (one of them ignores SIGTERM) and one that
# does not. The marked ones must be named and gone, the other one named and left running.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/leftovers.sh

WORK=$(mktemp -d)
SERVER=""
cleanup() {
    local file
    for file in "$WORK"/*.pid; do
        if [[ -s $file ]]; then kill -KILL "$(cat "$file")" 2>/dev/null || true; fi
    done
    if [[ -n $SERVER ]]; then kill "$SERVER" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "check-leftovers: FAILED: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset -audit 2 3>"$WORK/display" 2>"$WORK/xvfb.log" &
SERVER=$!
for ((i = 0; i < 100; i++)); do
    [[ -s $WORK/display ]] && break
    sleep 0.1
done
DISPLAY_NUMBER=$(tr -dc 0-9 <"$WORK/display")
[[ -n $DISPLAY_NUMBER ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"

# Each client is started from a subshell that ends at once, so that, like a game whose test
# was killed, it has lost its parent.
orphan() {
    local name=$1
    shift
    ( "$@" </dev/null >/dev/null 2>&1 & echo $! >"$WORK/$name.pid" )
}
spy=(xprop -display ":$DISPLAY_NUMBER" -root -spy)
mark_test_run
orphan marked "${spy[@]}"
orphan deaf bash -c 'trap "" TERM; exec "$@"' bash "${spy[@]}"
orphan stranger env -u KELVANE_TEST_RUN "${spy[@]}"

for ((i = 0; i < 100; i++)); do
    (($(server_clients "$WORK/xvfb.log" | wc -l) >= 3)) && break
    sleep 0.1
done
(($(server_clients "$WORK/xvfb.log" | wc -l) >= 3)) || fail "the clients never connected: $(cat "$WORK/xvfb.log")"

# shellcheck disable=SC2046
output=$(LEFTOVER_WAIT=2 end_leftovers $(server_clients "$WORK/xvfb.log"))
echo "$output"
marked=$(cat "$WORK/marked.pid")
deaf=$(cat "$WORK/deaf.pid")
stranger=$(cat "$WORK/stranger.pid")
grep -q "^ending process left by the tests: *$marked " <<<"$output" || fail "the marked client was not named"
grep -q "^ending process left by the tests: *$deaf " <<<"$output" || fail "the client that ignores SIGTERM was not named"
grep -q "^still running 2 s after SIGTERM, killed: *$deaf " <<<"$output" || fail "the client that ignores SIGTERM was not killed"
grep -q "^left alone, not started by this test run: *$stranger " <<<"$output" || fail "the unmarked client was not named"
for ((i = 0; i < 50; i++)); do
    process_runs "$marked" || process_runs "$deaf" || break
    sleep 0.1
done
process_runs "$marked" && fail "the marked client still runs"
process_runs "$deaf" && fail "the client that ignores SIGTERM still runs"
process_runs "$stranger" || fail "the unmarked client was ended"
echo "check-leftovers: passed"
