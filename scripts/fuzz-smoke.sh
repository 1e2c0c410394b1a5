#!/usr/bin/env bash
# Runs every built libFuzzer target for a few seconds, starting from an empty corpus.
set -euo pipefail
BUILD=${1:-build/sanitize}
SECONDS_EACH=${FUZZ_SECONDS:-5}
shopt -s nullglob
targets=("$BUILD"/fuzz/fuzz_*)
# Inputs that crash a target are kept beside the build, never in the source tree.
artifacts="$BUILD/fuzz-artifacts"
mkdir -p "$artifacts"
for target in "${targets[@]}"; do
    corpus=$(mktemp -d)
    echo "fuzz: $(basename "$target") for ${SECONDS_EACH}s"
    ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$SECONDS_EACH" -max_len=4096 -artifact_prefix="$artifacts/" "$corpus" >"$corpus.log" 2>&1 \
        || { tail -n 60 "$corpus.log"; rm -rf "$corpus" "$corpus.log"; exit 1; }
    rm -rf "$corpus" "$corpus.log"
done
echo "fuzz: ${#targets[@]} targets ran clean"
