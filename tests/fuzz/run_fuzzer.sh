#!/usr/bin/env bash
# Runs the media path's libFuzzer target with the limits and sanitizer
# settings CI uses.
#
#   run_fuzzer.sh replay FUZZER FOLDER...
#       every input in the folders once (the inputs that once failed)
#   run_fuzzer.sh fuzz FUZZER WORKDIR SECONDS SEED_FOLDER...
#       fuzzes for SECONDS from the seed folders (an absent one is left out)
#       with the words of media.dict; new inputs go to WORKDIR/corpus, a
#       failing one to WORKDIR/
#
# Exits non-zero on any crash, leak, timeout, runaway allocation or
# sanitizer report.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=${1:?usage: run_fuzzer.sh replay|fuzz FUZZER ...}
fuzzer=${2:?usage: run_fuzzer.sh replay|fuzz FUZZER ...}
shift 2

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
unset LSAN_OPTIONS  # the other passes' suppressions are for Qt and OpenGL
# Seeds longer than a megabyte are cut there. FFmpeg never allocates more than
# 2 GiB at once (its av_malloc refuses), so a larger request is a runaway in
# our code; the RSS limit leaves room for the decoder's frame pools of a large
# picture. The time limit is per input.
limits=(-max_len=1048576 -malloc_limit_mb=2048 -rss_limit_mb=4096 -timeout=25)

case $mode in
replay)
  exec "$fuzzer" "${limits[@]}" -runs=0 "$@"
  ;;
fuzz)
  work=${1:?WORKDIR}
  seconds=${2:?SECONDS}
  shift 2
  seeds=()
  for folder in "$@"; do
    if [ -d "$folder" ]; then
      seeds+=("$folder")
    else
      echo "Seed folder $folder is absent: left out."
    fi
  done
  mkdir -p "$work/corpus"
  exec "$fuzzer" "${limits[@]}" -max_total_time="$seconds" -print_final_stats=1 -dict="$here/media.dict" \
    -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}"
  ;;
*)
  echo "Unknown mode $mode" >&2
  exit 2
  ;;
esac
