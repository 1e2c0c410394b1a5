#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds, starting from its seed corpus (written
# at build time by the test writers into fuzz/corpus/<Target>/) with the dictionary of its
# keywords (fuzz/dict/<Target>.dict) where it has one, and prints each target's coverage at
# the end of its run, so that a target stuck at its header shows as a small figure.
set -euo pipefail
BUILD=${1:-build/sanitize}
SECONDS_EACH=${FUZZ_SECONDS:-5}
DICTS=$(cd "$(dirname "$0")/.." && pwd)/fuzz/dict
shopt -s nullglob
targets=("$BUILD"/fuzz/fuzz_*)
# Inputs that crash a target are kept beside the build, never in the source tree (an absolute
# path: some targets work in a game folder of their own).
artifacts="$(cd "$BUILD" && pwd)/fuzz-artifacts"
mkdir -p "$artifacts"
seeded=0
dictionaries=0
summary=()
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=$(mktemp -d)
    seeds="$BUILD/fuzz/corpus/${name#fuzz_}"
    if [[ -d $seeds ]] && compgen -G "$seeds/*" >/dev/null; then
        cp "$seeds"/* "$corpus"/
        seeded=$((seeded + 1))
    fi
    # Inputs up to 4 KiB, or as large as the largest seed (a save taken in a scene), so that
    # no seed is cut short.
    max_len=4096
    for seed in "$corpus"/*; do
        size=$(stat -c %s "$seed")
        ((size > max_len)) && max_len=$size
    done
    options=(-max_total_time="$SECONDS_EACH" -max_len="$max_len" -artifact_prefix="$artifacts/")
    dict="$DICTS/${name#fuzz_}.dict"
    if [[ -f $dict ]]; then
        options+=(-dict="$dict")
        dictionaries=$((dictionaries + 1))
    fi
    echo "fuzz: $name for ${SECONDS_EACH}s from $(ls "$corpus" | wc -l) seeds$([[ -f $dict ]] && echo ", with its dictionary")"
    ASAN_OPTIONS=detect_leaks=1 "$target" "${options[@]}" "$corpus" >"$corpus.log" 2>&1 \
        || { tail -n 60 "$corpus.log"; rm -rf "$corpus" "$corpus.log"; exit 1; }
    # libFuzzer's last status line: "#runs DONE cov: N ft: N corp: N/Nb ... exec/s: N".
    last=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE|INITED)' "$corpus.log" | tail -n 1 || true)
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
    runs=$(sed -nE 's/^#([0-9]+)[[:space:]].*/\1/p' <<<"$last")
    rate=$(sed -nE 's/.* exec\/s: ([0-9]+).*/\1/p' <<<"$last")
    summary+=("$(printf '%-32s cov %6s  ft %6s  corpus %5s  runs %8s  exec/s %6s' "$name" "${cov:-?}" "${ft:-?}" "${corp:-?}" "${runs:-?}" "${rate:-?}")")
    rm -rf "$corpus" "$corpus.log"
done
echo "fuzz: coverage after each target's run (edges; features; corpus entries; runs)"
for line in "${summary[@]}"; do
    echo "fuzz:   $line"
done
echo "fuzz: ${#targets[@]} targets ran clean, $seeded from seeds, $dictionaries with a dictionary"
