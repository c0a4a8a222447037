#!/bin/sh
# Remakes the master player's learned evaluation from nothing: openings,
# self-play games, training positions, the fit, and the weights files under
# data/. Its data stays in build/train-data (remove it to start afresh; the
# openings and games already there are kept, the fit is made again).
#
#   tools/train/make-weights.sh [BUILD_DIR]     JOBS=N sets the cores used (default 2)
set -eu
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
JOBS=${JOBS:-2}
DATA=$BUILD/train-data
OPENINGS=${OPENINGS:-10000}
mkdir -p "$DATA"
for tool in tavelo-train tavelo-match; do
  [ -x "$BUILD/$tool" ] || { echo "make-weights: $BUILD/$tool is not built" >&2; exit 1; }
done

# board RULES SIZE NAME: one rule set's weights.
board() {
  rules=$1 size=$2 name=$3
  dir=$DATA/$name
  mkdir -p "$dir"
  # 1. Openings of one to four moves a side, none of the acceptance matches'.
  if [ ! -s "$dir/openings.txt" ]; then
    "$BUILD/tavelo-train" openings --rules "$rules" --size "$size" --plies 2-8 --count "$OPENINGS" \
      --nodes 5000 --margin 150 --seed 7 --threads "$JOBS" --exclude "bench/openings3-$name.txt" \
      > "$dir/openings.tmp"
    mv "$dir/openings.tmp" "$dir/openings.txt"
  fi
  # 2. Self-play of the master player with the game's evaluation (so that the
  # weights already built in play no part), at two node budgets so that the
  # two games of an opening differ, every game written as PDN.
  if [ ! -s "$dir/games.pdn" ]; then
    rm -f "$dir/games.tmp"
    "$BUILD/tavelo-match" --rules "$rules" --size "$size" --fen-file "$dir/openings.txt" \
      --games $((2 * OPENINGS)) --jobs "$JOBS" --pdn "$dir/games.tmp" mgn2000 mgn3000 > "$dir/match.txt"
    mv "$dir/games.tmp" "$dir/games.pdn"
  fi
  # 3. The fit of the games' quiet positions, past the first ten plies, to
  # their results; one game in ten held out to measure it.
  "$BUILD/tavelo-train" fit --rules "$rules" --size "$size" --skip 10 --threads "$JOBS" \
    --out "data/eval-$name-$size.bin" "$dir/games.pdn" | tee "$dir/fit.txt"
}

board international 10 international
board american 8 american
# The new weights built into the programs.
cmake --build "$BUILD" -j "$JOBS"
