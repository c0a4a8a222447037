#!/usr/bin/env bash
# Compares this tree's tavelo-perft with a build of an earlier commit: first
# that every output of bench/identity-cases.txt is the same (move lists, perft
# counts and their --divide lists, evaluations, --search lines), then the speed
# of the long runs, the two programs run in turn so that a drift of the shared
# machine hits both alike.
#
#   bench/compare-baseline.sh [-n ROUNDS] [--identity-only | --speed-only]
#
# BASELINE (default ba2b4ed) names the commit, BUILD (default build) this
# tree's build folder, JOBS the build's parallel jobs (default 4). The baseline
# is built once into ${TMPDIR:-/tmp}/tavelo-baseline-<commit> and reused.
# Exit status: 0 all outputs equal, 1 some output differs, 2 usage or build failure.

set -euo pipefail

BASELINE=${BASELINE:-ba2b4ed}
BUILD=${BUILD:-build}
JOBS=${JOBS:-4}
ROUNDS=5
IDENTITY=1
SPEED=1

usage() {
    sed -n '7p' "$0" | sed 's/^#  *//' >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    -n)
        [ $# -ge 2 ] || usage
        ROUNDS=$2
        shift 2
        ;;
    --identity-only) SPEED=0; shift ;;
    --speed-only) IDENTITY=0; shift ;;
    *) usage ;;
    esac
done
case $ROUNDS in '' | *[!0-9]* | 0) usage ;; esac

ROOT=$(cd "$(dirname "$0")/.." && pwd)
CASES=$ROOT/bench/identity-cases.txt

# 1. The two programs.
commit=$(git -C "$ROOT" rev-parse --short=7 "$BASELINE^{commit}") || exit 2
SCRATCH=${TMPDIR:-/tmp}/tavelo-baseline-$commit
BASE_BIN=$SCRATCH/build/tavelo-perft
if [ ! -x "$BASE_BIN" ]; then
    echo "building $commit in $SCRATCH" >&2
    rm -rf "$SCRATCH"
    mkdir -p "$SCRATCH/src"
    git -C "$ROOT" archive "$commit" | tar -x -C "$SCRATCH/src"
    cmake -S "$SCRATCH/src" -B "$SCRATCH/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
    cmake --build "$SCRATCH/build" -j "$JOBS" --target tavelo-perft >/dev/null || exit 2
fi
if [ ! -f "$ROOT/$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$ROOT/$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
fi
cmake --build "$ROOT/$BUILD" -j "$JOBS" --target tavelo-perft >/dev/null || exit 2
NEW_BIN=$ROOT/$BUILD/tavelo-perft

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# A run's output without its timing line.
results() {
    grep -v '^time ' "$1" || true
}

differences=0

# 2. Identity.
if [ "$IDENTITY" = 1 ]; then
    cases=0
    while read -r -a args; do
        case ${args[0]:-#} in '#'*) continue ;; esac
        cases=$((cases + 1))
        "$BASE_BIN" "${args[@]}" >"$TMP/a" 2>&1 || true
        "$NEW_BIN" "${args[@]}" >"$TMP/b" 2>&1 || true
        if ! cmp -s <(results "$TMP/a") <(results "$TMP/b"); then
            differences=$((differences + 1))
            echo "DIFFERS: tavelo-perft ${args[*]}"
            { diff <(results "$TMP/a") <(results "$TMP/b") || true; } | head -n 6 | sed "s/^/    /"
        fi
    done <"$CASES"
    echo "identity: $cases cases, $differences differ (baseline $commit)"
fi

# 3. Speed: rounds of one run of each, the order swapped every round.
median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# CPU seconds (user + system) of one run; its output goes to $2.
cpuTime() {
    local bin=$1 out=$2
    shift 2
    local TIMEFORMAT='%3U %3S'
    { time "$bin" "$@" >"$out" 2>&1; } 2>"$TMP/t"
    awk '{ print $1 + $2 }' "$TMP/t"
}

# The work a run did: leaves over all perft depths, or the search's nodes.
work() {
    awk '$1 == "perft" { n += $3 } $1 == "search" { n += $8 } END { print n + 0 }' "$1"
}

pair() {
    local name=$1 unit=$2
    shift 2
    local r a b
    "$BASE_BIN" "$@" >"$TMP/a" 2>&1
    "$NEW_BIN" "$@" >"$TMP/b" 2>&1
    : >"$TMP/ta"
    : >"$TMP/tb"
    : >"$TMP/ratio"
    for ((r = 0; r < ROUNDS; ++r)); do
        if ((r % 2 == 0)); then
            a=$(cpuTime "$BASE_BIN" "$TMP/a" "$@")
            b=$(cpuTime "$NEW_BIN" "$TMP/b" "$@")
        else
            b=$(cpuTime "$NEW_BIN" "$TMP/b" "$@")
            a=$(cpuTime "$BASE_BIN" "$TMP/a" "$@")
        fi
        echo "$a" >>"$TMP/ta"
        echo "$b" >>"$TMP/tb"
        awk -v a="$a" -v b="$b" 'BEGIN { print (b > 0 ? a / b : 0) }' >>"$TMP/ratio"
        if ! cmp -s <(results "$TMP/a") <(results "$TMP/b"); then
            differences=$((differences + 1))
            echo "DIFFERS: tavelo-perft $*"
        fi
    done
    local n ma mb mr
    n=$(work "$TMP/a")
    ma=$(median <"$TMP/ta")
    mb=$(median <"$TMP/tb")
    mr=$(median <"$TMP/ratio")
    awk -v name="$name" -v unit="$unit" -v n="$n" -v ma="$ma" -v mb="$mb" -v mr="$mr" 'BEGIN {
        printf "%-34s baseline %7.3f s %6.2f M %s/s   this tree %7.3f s %6.2f M %s/s   x%.2f\n",
               name, ma, (ma > 0 ? n / ma / 1e6 : 0), unit, mb, (mb > 0 ? n / mb / 1e6 : 0), unit, mr }'
}

if [ "$SPEED" = 1 ]; then
    echo "speed: CPU seconds, medians of $ROUNDS alternated rounds; x = median of the per-round ratios baseline/this tree"
    pair "perft International 10 depth 9" leaves 9
    pair "perft American 8 depth 10" leaves --rules american 10
    pair "search International 10 depth 10" nodes --search 10
    pair "search American 8 depth 10" nodes --rules american --search 10
fi

[ "$differences" = 0 ] || exit 1
exit 0
