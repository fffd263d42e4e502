#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang++ into build-fuzz/ and runs
# every one of them for SECONDS (default 10). `make test` runs each for a
# few seconds; run longer by hand, e.g. tools/run-fuzz.sh 600.
# A target's seeds are fuzz/seeds/<name>/ when present; what it learns
# stays in build-fuzz/corpus/<name>/ for the next run. A crash leaves its
# input in build-fuzz/ and fails the script.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
build=build-fuzz
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${JOBS:-2}" >/dev/null
for target in "$build"/*_fuzz; do
  name=$(basename "$target" _fuzz)
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds=("fuzz/seeds/$name/")
  echo "fuzzing $name for ${seconds}s"
  log="$build/$name.log"
  if ! (cd "$build" && "./$(basename "$target")" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
          -print_final_stats=0 "corpus/$name" "${seeds[@]/#/../}" >"$name.log" 2>&1); then
    tail -n 40 "$log"
    echo "fuzz target $name failed; its log is $log"
    exit 1
  fi
  tail -n 1 "$log"
done
