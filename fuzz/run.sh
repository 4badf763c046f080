#!/usr/bin/env bash
# Builds every fuzz target with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs
# each for RUNS inputs (default 5000, a short pass of about a minute) from the seeds in fuzz/seeds/<target>/.
# Fails on any crash or broken promise; the input that caused it is left in build-fuzz/.
#
# A long run, ten million inputs each:   fuzz/run.sh 10000000
# One target for an hour:                build-fuzz/fuzz/fuzz_datafile -max_total_time=3600 \
#                                            build-fuzz/corpus/fuzz_datafile fuzz/seeds/fuzz_datafile
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5000}
build_dir=${BUILD_DIR:-build-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELKOR_SANITIZE=ON -DZELKOR_FUZZ=ON -DZELKOR_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target fuzzers
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
# The targets write their files in a scratch folder; in memory, each save's fsync costs nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
failed=()
for seeds in fuzz/seeds/*/; do
  target=$(basename "$seeds")
  corpus="$build_dir/corpus/$target"
  artifacts="$build_dir/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: $runs runs"
  if ! "$build_dir/fuzz/$target" -runs="$runs" -max_len=4096 -artifact_prefix="$artifacts" \
      -print_final_stats=1 "$corpus" "$seeds" 2>"$build_dir/$target.log"; then
    tail -n 40 "$build_dir/$target.log"
    failed+=("$target")
  else
    grep -E "stat::number_of_executed_units|Done" "$build_dir/$target.log" | tail -n 2
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
