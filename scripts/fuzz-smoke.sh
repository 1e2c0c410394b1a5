#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds, starting from its seed corpus (written
# at build time by the test writers into fuzz/corpus/<Target>/), or from nothing without one.
set -euo pipefail
BUILD=${1:-build/sanitize}
SECONDS_EACH=${FUZZ_SECONDS:-5}
shopt -s nullglob
targets=("$BUILD"/fuzz/fuzz_*)
# Inputs that crash a target are kept beside the build, never in the source tree.
artifacts="$BUILD/fuzz-artifacts"
mkdir -p "$artifacts"
seeded=0
for target in "${targets[@]}"; do
    name=$(basename "$target")
    corpus=$(mktemp -d)
    seeds="$BUILD/fuzz/corpus/${name#fuzz_}"
    if [[ -d $seeds ]] && compgen -G "$seeds/*" >/dev/null; then
        cp "$seeds"/* "$corpus"/
        seeded=$((seeded + 1))
    fi
    echo "fuzz: $name for ${SECONDS_EACH}s from $(ls "$corpus" | wc -l) seeds"
    ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$SECONDS_EACH" -max_len=4096 -artifact_prefix="$artifacts/" "$corpus" >"$corpus.log" 2>&1 \
        || { tail -n 60 "$corpus.log"; rm -rf "$corpus" "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
done
echo "fuzz: ${#targets[@]} targets ran clean, $seeded from seeds"
