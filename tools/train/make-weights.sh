#!/bin/sh
# Remakes the master player's learned evaluation from nothing: openings,
# self-play games, training positions, the fit, and the weights files under
# data/, in GENERATIONS rounds (default 3) of self-play and fit. Its data
# stays in build/train-data (remove it to start afresh; the openings and games
# already there are kept, the fits are made again).
#
#   tools/train/make-weights.sh [BUILD_DIR]     JOBS=N sets the cores used (default 2),
#                                               DATA=DIR the folder of the data, OPENINGS=N
#                                               the openings of each board (default 10000)
set -eu
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
JOBS=${JOBS:-2}
DATA=${DATA:-$BUILD/train-data}
OPENINGS=${OPENINGS:-10000}
GENERATIONS=${GENERATIONS:-3}
mkdir -p "$DATA"
for tool in tavelo-train tavelo-match; do
  [ -x "$BUILD/$tool" ] || { echo "make-weights: $BUILD/$tool is not built" >&2; exit 1; }
done

# games RULES SIZE DIR NAME LEVEL_A LEVEL_B: self-play at two node budgets, so
# that the two games of an opening differ, every game written as PDN.
games() {
  if [ ! -s "$3/$4.pdn" ]; then
    rm -f "$3/$4.tmp"
    "$BUILD/tavelo-match" --rules "$1" --size "$2" --fen-file "$3/openings.txt" \
      --games $((2 * OPENINGS)) --jobs "$JOBS" --pdn "$3/$4.tmp" "$5" "$6" > "$3/$4.txt" 2>&1
    mv "$3/$4.tmp" "$3/$4.pdn"
  fi
}

# fit RULES SIZE DIR NAME PDN...: the fit of the games' quiet positions past
# the first ten plies to their results, one game in ten held out to measure it.
fit() {
  rules=$1 size=$2 dir=$3 name=$4
  shift 4
  "$BUILD/tavelo-train" fit --rules "$rules" --size "$size" --skip 10 --threads "$JOBS" \
    --out "data/eval-$name-$size.bin" "$@" | grep -v '^iteration' | tee "$dir/fit.txt"
}

# openings RULES SIZE DIR NAME: one to four random moves a side, none of the
# acceptance matches' openings.
openings() {
  if [ ! -s "$3/openings.txt" ]; then
    "$BUILD/tavelo-train" openings --rules "$1" --size "$2" --plies 2-8 --count "$OPENINGS" \
      --nodes 5000 --margin 150 --seed 7 --threads "$JOBS" --exclude "bench/openings3-$4.txt" \
      > "$3/openings.tmp"
    mv "$3/openings.tmp" "$3/openings.txt"
  fi
}

# Each generation's games are played by the weights of the one before (the
# first by the game's evaluation, so that no weights built in already take
# part), and its fit is of the games of every generation so far. The games of
# a generation are named games.pdn, games2.pdn, ...
gen=1
while [ "$gen" -le "$GENERATIONS" ]; do
  suffix=$([ "$gen" -eq 1 ] && echo "" || echo "$gen")
  for board in "international 10" "american 8"; do
    set -- $board
    dir=$DATA/$1
    mkdir -p "$dir"
    openings "$1" "$2" "$dir" "$1"
    if [ "$gen" -eq 1 ]; then
      games "$1" "$2" "$dir" games mgn2000 mgn3000
    else
      games "$1" "$2" "$dir" "games$suffix" mn2000 mn3000
    fi
    files=$(ls "$dir"/games*.pdn | sort -V | head -n "$gen")
    fit "$1" "$2" "$dir" "$1" $files
  done
  # The new weights built into the two programs the next generation plays and fits with.
  cmake --build "$BUILD" -j "$JOBS" --target tavelo-match tavelo-train
  gen=$((gen + 1))
done
