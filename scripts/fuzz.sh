#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and
# runs each for the given number of seconds (default 60), one after the other or FUZZ_PARALLEL at
# once:
#   scripts/fuzz.sh 20          # a short bounded run, as CI does
#   scripts/fuzz.sh 600 state   # only the targets whose name contains "state"
# Findings (crash, leak, timeout, out-of-memory inputs) land in build-fuzz/findings/<target>; the
# script fails when a target reports one. Grown corpora stay in build-fuzz/corpus/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
filter=${2:-}
jobs=${FUZZ_BUILD_JOBS:-4}

scripts/install-deps.sh --fuzz

cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build build-fuzz -j "$jobs"

# FUZZ_PARALLEL targets run at once (default one): each is a single process on one core.
parallel=${FUZZ_PARALLEL:-1}
# A home folder of the run's own, like every test's: nothing lands in the user's folders.
mkdir -p build-fuzz/home

run_target() {
  local binary=$1 name=$2
  local corpus=build-fuzz/corpus/$name
  local findings=build-fuzz/findings/$name
  rm -rf "$findings"
  mkdir -p "$corpus" "$findings"
  local rc=0
  HOME=$PWD/build-fuzz/home LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC \
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$name" \
    >"build-fuzz/$name.log" 2>&1 || rc=$?
  echo "$rc" >"build-fuzz/$name.status"
}

names=()
for binary in build-fuzz/fuzz_*; do
  [ -x "$binary" ] || continue
  name=${binary#build-fuzz/fuzz_}
  [[ -z "$filter" || "$name" == *"$filter"* ]] || continue
  names+=("$name")
  echo "== fuzz $name for ${seconds}s"
  run_target "$binary" "$name" &
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
done
wait

status=0
for name in "${names[@]}"; do
  echo "== fuzz $name"
  grep -E '^(#[0-9]+ +(INITED|DONE)|stat::(number_of_executed_units|peak_rss_mb|new_units_added)|==[0-9]+==ERROR|SUMMARY)' "build-fuzz/$name.log" || true
  if [ "$(cat "build-fuzz/$name.status")" -ne 0 ] || [ -n "$(ls -A "build-fuzz/findings/$name")" ]; then
    echo "fuzz $name: finding, see build-fuzz/$name.log and build-fuzz/findings/$name" >&2
    status=1
  fi
done
exit $status
