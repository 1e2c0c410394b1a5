#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds, starting from its seed corpus (written
# at build time by the test writers into fuzz/corpus/<Target>/) with the dictionary of its
# keywords (fuzz/dict/<Target>.dict) where it has one, and prints each target's coverage at
# the end of its run, so that a target stuck at its header shows as a small figure. Targets
# run side by side, half as many at once as there are cores.
#
# Every target runs and the table prints whatever the others found. What a failing target
# found is kept in <build>/fuzz-findings/<Target>/ (its whole log, and the input that
# crashed, leaked or ran past the per-input limit) and printed; an input slower than a
# quarter of that limit is kept there too and named, without failing its target. The folder
# holds the findings of the last run only.
set -euo pipefail
BUILD=${1:-build/sanitize}
SECONDS_EACH=${FUZZ_SECONDS:-5}
# One input that runs this long is a hang: libFuzzer stops there and keeps the input. Far
# above what any seed takes on a loaded machine under the sanitizers.
INPUT_SECONDS=${FUZZ_INPUT_SECONDS:-30}
SLOW_SECONDS=$(((INPUT_SECONDS + 3) / 4))
JOBS=${JOBS:-$(nproc)}
PARALLEL=$(((JOBS + 1) / 2))
DICTS=$(cd "$(dirname "$0")/.." && pwd)/fuzz/dict
shopt -s nullglob
targets=("$BUILD"/fuzz/fuzz_*)
# Kept beside the build, never in the source tree or the temporary folder (an absolute path:
# some targets work in a game folder of their own).
findings="$(cd "$BUILD" && pwd)/fuzz-findings"
rm -rf "$findings"
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The lines libFuzzer itself prints in a run that finds nothing (status lines, notes, the
# dictionary it recommends at the end, and the report of a slow input it keeps).
LIBFUZZER_LINES='^(#[0-9]+[[:space:]]|[[:space:]]+NEW_FUNC|INFO:|Done [0-9]+ runs|Dictionary: |###### |".*" # Uses: [0-9]+$|Slowest unit: [0-9]+ s:$|artifact_prefix=.*; Test unit written to .*/slow-unit-[0-9a-f]+$|Base64: |$)'

# One target's run; its report goes to $work/<name>.summary, its log to $work/<name>.log,
# and what it finds to $findings/<name>/.
fuzz_one() {
    local target=$1 name corpus seeds max_len size dict last cov ft corp runs rate left own kept
    name=$(basename "$target")
    corpus="$work/$name.corpus"
    kept="$findings/$name"
    mkdir -p "$corpus" "$kept"
    seeds="$BUILD/fuzz/corpus/${name#fuzz_}"
    if [[ -d $seeds ]] && compgen -G "$seeds/*" >/dev/null; then
        cp "$seeds"/* "$corpus"/
        touch "$work/$name.seeded"
    fi
    # Inputs up to 4 KiB, or as large as the largest seed (a save taken in a scene), so that
    # no seed is cut short.
    max_len=4096
    for seed in "$corpus"/*; do
        size=$(stat -c %s "$seed")
        ((size > max_len)) && max_len=$size
    done
    local options=(-max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout="$INPUT_SECONDS"
        -report_slow_units="$SLOW_SECONDS" -artifact_prefix="$kept/")
    dict="$DICTS/${name#fuzz_}.dict"
    if [[ -f $dict ]]; then
        options+=(-dict="$dict")
        touch "$work/$name.dict"
    fi
    echo "fuzz: $name for ${SECONDS_EACH}s from $(ls "$corpus" | wc -l) seeds$([[ -f $dict ]] && echo ", with its dictionary")"
    # A per-user folder and a temporary folder of its own: targets that save or keep
    # preferences never meet, and what a target leaves behind shows.
    mkdir -p "$work/$name.home" "$work/$name.tmp"
    # libFuzzer stops at its time limit only between inputs; an input past its own limit is
    # stopped by libFuzzer, and a run that still does not end is cut off (SIGKILL follows
    # SIGTERM), so the run ends whatever the target does.
    local status=0 limit=$((SECONDS_EACH + 2 * INPUT_SECONDS + 120))
    TMPDIR="$work/$name.tmp" XDG_DATA_HOME="$work/$name.home" ASAN_OPTIONS=detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        timeout -k 10 "$limit" "$target" "${options[@]}" "$corpus" >"$work/$name.log" 2>&1 || status=$?
    if ((status != 0)); then
        ((status == 124 || status == 137)) &&
            echo "fuzz: $name did not end within ${limit}s (cut off; the input it was on is not known)" >>"$work/$name.log"
        touch "$work/$name.failed"
    else
        # A target removes the files it writes, and prints nothing of its own unless it
        # finds something: every line of a clean run is libFuzzer's.
        left=$(find "$work/$name.tmp" -mindepth 1 -maxdepth 2 | head -n 5)
        own=$(grep -vcE "$LIBFUZZER_LINES" "$work/$name.log" || true)
        if [[ -n $left || $own -gt 0 ]]; then
            {
                [[ -z $left ]] || printf 'fuzz: %s left files in its temporary folder:\n%s\n' "$name" "$left"
                ((own == 0)) || { echo "fuzz: $name printed $own lines of its own:"; grep -vE "$LIBFUZZER_LINES" "$work/$name.log" | head -n 5; }
            } >>"$work/$name.log"
            touch "$work/$name.failed"
        fi
    fi
    if [[ -f $work/$name.failed ]]; then
        cp "$work/$name.log" "$kept/log.txt"
    fi
    # libFuzzer's last status line: "#runs DONE cov: N ft: N corp: N/Nb ... exec/s: N".
    last=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$work/$name.log" | tail -n 1 || true)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
    runs=$(sed -nE 's/^#([0-9]+)[[:space:]].*/\1/p' <<<"$last")
    rate=$(sed -nE 's/.* exec\/s: ([0-9]+).*/\1/p' <<<"$last")
    printf '%-32s cov %6s  ft %6s  corpus %5s  runs %8s  exec/s %6s%s\n' "$name" "${cov:-?}" "${ft:-?}" \
        "${corp:-?}" "${runs:-?}" "${rate:-?}" "$([[ -f $work/$name.failed ]] && echo "  FAILED")" >"$work/$name.summary"
    rmdir "$kept" 2>/dev/null || true
    rm -rf "$corpus"
}

running=0
for target in "${targets[@]}"; do
    if ((running >= PARALLEL)); then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait || true

# An input, as offsets, bytes and text, cut short where it is long.
show_input() {
    echo "fuzz:   $1 ($(stat -c %s "$1") bytes):"
    od -A d -t x1z -v "$1" | head -n 16
    (($(stat -c %s "$1") <= 256)) || echo "        ..."
}

failed=0
echo "fuzz: coverage after each target's run (edges; features; corpus entries; runs)"
for target in "${targets[@]}"; do
    name=$(basename "$target")
    if [[ -f $work/$name.summary ]]; then
        echo "fuzz:   $(cat "$work/$name.summary")"
    else
        echo "fuzz:   $name did not report"
    fi
    [[ -f $work/$name.failed || ! -f $work/$name.summary ]] && failed=$((failed + 1))
done

for target in "${targets[@]}"; do
    name=$(basename "$target")
    kept="$findings/$name"
    if [[ -f $work/$name.failed || ! -f $work/$name.summary ]]; then
        echo "fuzz: $name FAILED; its log and what it found are kept in $kept/. The end of its log:"
        mkdir -p "$kept"
        [[ -f $kept/log.txt ]] || cp "$work/$name.log" "$kept/log.txt" 2>/dev/null || true
        tail -n 60 "$kept/log.txt" 2>/dev/null || true
    fi
    inputs=("$kept"/crash-* "$kept"/leak-* "$kept"/timeout-* "$kept"/oom-* "$kept"/slow-unit-*)
    if ((${#inputs[@]})); then
        echo "fuzz: $name: inputs kept in $kept/:"
        for input in "${inputs[@]}"; do
            show_input "$input"
        done
    fi
done
rmdir "$findings" 2>/dev/null || true

seeded=$(compgen -G "$work/*.seeded" | wc -l || true)
dictionaries=$(compgen -G "$work/*.dict" | wc -l || true)
if ((failed)); then
    echo "fuzz: $failed of ${#targets[@]} targets FAILED (findings in $findings/), $seeded from seeds, $dictionaries with a dictionary"
    exit 1
fi
echo "fuzz: ${#targets[@]} targets ran clean, $seeded from seeds, $dictionaries with a dictionary"
