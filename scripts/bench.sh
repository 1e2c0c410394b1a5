#!/usr/bin/env bash
# Builds the optimised engine and its benchmarks, runs every benchmark (under a
# virtual X display when there is no display) and prints one table of the paired
# ones: hot path, engine, reference, ratio (engine over reference; 1 is parity,
# lower is better) and, for whole frames, the ratio to the 1/60 s frame budget.
# Works from any folder.
#
#   scripts/bench.sh [-r RUNS] [-f FILTER] [-b BENCH_REGEX]
#     -r RUNS    run everything RUNS times; the table then shows each figure's range
#     -f FILTER  passed to --benchmark_filter
#     -b REGEX   only the benchmark executables whose name matches (e.g. Sheep|Asset)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}
RUNS=1
FILTER=""
ONLY=""
while getopts "r:f:b:" option; do
    case "$option" in
        r) RUNS=$OPTARG ;;
        f) FILTER=$OPTARG ;;
        b) ONLY=$OPTARG ;;
        *) echo "usage: $0 [-r RUNS] [-f FILTER] [-b BENCH_REGEX]" >&2; exit 2 ;;
    esac
done

bash scripts/deps.sh

BUILD="$ROOT/build/release"
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_BENCH=ON >/dev/null
fi
# The start-up benchmarks run the engine's executable on the sample game as well, beside
# the minimal OpenGL program they measure it against.
cmake --build "$BUILD" -j "$JOBS" --target kelvane sample_game minimal_frame
benches=()
for target in $(cmake --build "$BUILD" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\):.*/\1/p' | sort); do
    if [ -z "$ONLY" ] || [[ "$target" =~ $ONLY ]]; then
        benches+=("$target")
    fi
done
if [ ${#benches[@]} -eq 0 ]; then
    echo "No benchmark matches '$ONLY'." >&2
    exit 1
fi
cmake --build "$BUILD" -j "$JOBS" --target "${benches[@]}"

OUT=$(mktemp -d /tmp/kelvane-bench-XXXXXX)
trap 'rm -rf "$OUT"' EXIT

# Drawing benchmarks need a display; software OpenGL gives comparable figures anywhere.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
DISPLAY_RUN=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    DISPLAY_RUN=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

args=()
if [ -n "$FILTER" ]; then
    args+=("--benchmark_filter=$FILTER")
fi
for run in $(seq 1 "$RUNS"); do
    for bench in "${benches[@]}"; do
        echo "== $bench (run $run of $RUNS)" >&2
        # From a scratch folder: benchmarks find what they need wherever they start.
        if ! (cd "$OUT" && "${DISPLAY_RUN[@]}" "$BUILD/bench/$bench" "${args[@]}" \
                --benchmark_format=console --benchmark_out_format=json \
                --benchmark_out="$OUT/$bench.$run.json" >&2); then
            echo "!! $bench failed" >&2
        fi
    done
done

# The JSON is written one field per line; gather the counters of each benchmark.
awk '
    function flush() {
        if (name != "" && error != "") { errors[name] = error }
        else if (name != "" && ratio != "") {
            if (!(name in seen)) { order[++count] = name; seen[name] = 1 }
            add(name, "e", engine); add(name, "r", reference); add(name, "q", ratio); add(name, "b", budget)
        }
        name = ""; engine = ""; reference = ""; ratio = ""; budget = ""; error = ""
    }
    function add(key, what, value) {
        if (value == "") return
        value += 0
        if (!((key, what, "min") in range) || value < range[key, what, "min"]) range[key, what, "min"] = value
        if (!((key, what, "max") in range) || value > range[key, what, "max"]) range[key, what, "max"] = value
    }
    function seconds(v) {
        if (v >= 1) return sprintf("%.3g s", v)
        if (v >= 1e-3) return sprintf("%.3g ms", v * 1e3)
        if (v >= 1e-6) return sprintf("%.3g us", v * 1e6)
        return sprintf("%.3g ns", v * 1e9)
    }
    function show(key, what, asTime,    lo, hi) {
        if (!((key, what, "min") in range)) return "-"
        lo = range[key, what, "min"]; hi = range[key, what, "max"]
        if (asTime) { return lo == hi ? seconds(lo) : seconds(lo) " - " seconds(hi) }
        return lo == hi ? number(lo) : number(lo) " - " number(hi)
    }
    # Three decimals, or three figures for what is too small for them (a sliver of a frame).
    function number(v) { return (v > 0 && v < 0.001) ? sprintf("%.3g", v) : sprintf("%.3f", v) }
    function value(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
    /^ *"name":/            { flush(); name = value($0) }
    /^ *"engine":/          { engine = value($0) }
    /^ *"reference":/       { reference = value($0) }
    /^ *"ratio":/           { ratio = value($0) }
    /^ *"budget_ratio":/    { budget = value($0) }
    /^ *"error_message":/   { error = value($0) }
    END {
        flush()
        printf "\n%-52s %-24s %-24s %-16s %s\n", "hot path", "engine", "reference", "ratio", "of 1/60 s"
        for (i = 1; i <= count; ++i) {
            k = order[i]
            printf "%-52s %-24s %-24s %-16s %s\n", k, show(k, "e", 1), show(k, "r", 1), show(k, "q", 0), show(k, "b", 0)
        }
        for (k in errors) { printf "skipped: %s: %s\n", k, errors[k] }
    }
' $(ls "$OUT"/*.json 2>/dev/null | sort)
