#!/usr/bin/env bash
# Runs every test: the plain libraries and the plug-ins natively, the plain libraries and the
# plug-in and editor suites again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# threaded tests of every suite under ThreadSanitizer, the fuzz targets briefly, and the Windows
# build under Wine where it exists. Each stage builds only what it runs; the time of each stage is
# printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# The compiler cache serves every clone of the repository alike: paths below the clone count
# relative to it, and the plug-in's precompiled header does not keep its sources out of the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

stage_names=()
stage_seconds=()
stage_name=""
stage_start=0
stage() {
  end_stage
  stage_name=$1
  stage_start=$SECONDS
  echo "== $stage_name"
}
end_stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_seconds+=($((SECONDS - stage_start)))
    stage_name=""
  fi
}
windows_build=""
report_times() {
  local status=$?
  # A run that stops early takes the background Windows build with it.
  if [ -n "$windows_build" ]; then
    kill -- -"$windows_build" 2>/dev/null || true
  fi
  end_stage
  echo "== stage times"
  local i
  for i in "${!stage_names[@]}"; do
    printf '%6d s  %s\n' "${stage_seconds[$i]}" "${stage_names[$i]}"
  done
  printf '%6d s  in all\n' "$SECONDS"
  return $status
}
trap report_times EXIT

windows=0
[ -x scripts/test-windows.sh ] && windows=1
dependency_groups=(--scanners --display --fuzz)
[ $windows -eq 1 ] && dependency_groups+=(--windows)

stage "dependencies"
scripts/install-deps.sh "${dependency_groups[@]}"

# Before anything is built, so that a source in the wrong layout fails the run at once.
stage "format check"
scripts/format.sh --check

stage "native build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROMVELIX_TESTS=ON -DTROMVELIX_BENCHMARKS=ON >/dev/null
cmake --build build -j "$jobs"
# The Windows cross build needs nothing from here until its checks run: it compiles meanwhile at
# the lowest priority, on what the test runs leave idle, and the last stage waits for it. Its own
# process group lets an early exit stop all of it.
if [ $windows -eq 1 ]; then
  set -m
  (
    start=$SECONDS
    status=0
    nice -n 19 scripts/build-windows.sh >build/windows-build.log 2>&1 || status=$?
    echo "$status $((SECONDS - start))" >build/windows-build.status
  ) &
  windows_build=$!
  set +m
fi
# The default kit where the plug-in looks for it, as the install command puts it: the test host's
# fader sweep must then sound, natively and under Wine.
scripts/install-kit.sh
cmake build -DTROMVELIX_EXPECT_KIT_AUDIO=ON >/dev/null
ctest --test-dir build --output-on-failure -j "$jobs"

stage "sanitizer build and tests (runtime, patch, kit generator, plug-in, editor)"
# The suites only: the tests that drive the plug-in binaries through the test host or the
# scanners run natively (labels "host" and "scanner"). Built with clang, which compiles an
# instrumented framework in half the time GCC takes; the native stage keeps GCC, which builds
# what ships.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROMVELIX_SANITIZE=ON \
  -DTROMVELIX_PLUGIN=ON -DTROMVELIX_TESTS=ON -DTROMVELIX_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j "$jobs" \
  --target runtime_tests patch_tests kit_generator_tests plugin_tests editor_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -LE 'host|scanner' --output-on-failure -j "$jobs"

stage "ThreadSanitizer build and the threaded tests (runtime, patch, processor, editor)"
# Built with clang: the queues' headers tell ThreadSanitizer about their fences only where the
# compiler reports the sanitizer through __has_feature, which GCC 12 does not. Only the suites that
# hold threaded tests are built; "threads" labels the tests that run threads against each other
# (kit worker, message drain, parameters set from several threads, audio thread stand-ins).
CC=clang-14 CXX=clang++-14 cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROMVELIX_TSAN=ON \
  -DTROMVELIX_PLUGIN=ON -DTROMVELIX_TESTS=ON -DTROMVELIX_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target runtime_tests patch_tests plugin_tests editor_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build-tsan -L threads --output-on-failure -j "$jobs"

stage "fuzz targets, a short bounded run each (scripts/fuzz.sh SECONDS runs them longer)"
FUZZ_BUILD_JOBS=$jobs FUZZ_PARALLEL=$jobs scripts/fuzz.sh 20

if [ $windows -eq 1 ]; then
  stage "Windows cross build (rest of it) and tests under Wine"
  wait "$windows_build" || true
  windows_build=""
  read -r build_status build_seconds <build/windows-build.status
  echo "Windows cross build, in the background since the native build: $build_seconds s"
  if [ "$build_status" -ne 0 ]; then
    tail -n 50 build/windows-build.log
    exit "$build_status"
  fi
  scripts/test-windows.sh
fi
