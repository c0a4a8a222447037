#!/bin/sh
# fuzz/run.sh TARGET [SECONDS] [libFuzzer flags...]: runs build-fuzz/fuzz/fuzz_TARGET
# niced, for SECONDS (default 600), from the seeds in fuzz/corpus/TARGET; what it
# learns goes to build-fuzz/corpus/TARGET, a crash to build-fuzz/crashes/TARGET/.
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD:-$here/../build-fuzz}
target=${1:?usage: fuzz/run.sh TARGET [SECONDS] [flags...]}
secs=${2:-600}
[ $# -ge 2 ] && shift 2 || shift 1
mkdir -p "$build/corpus/$target" "$build/crashes/$target"
exec nice -n 10 "$build/fuzz/fuzz_$target" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/crashes/$target/" -print_final_stats=1 "$@" \
  "$build/corpus/$target" "$here/corpus/$target"
