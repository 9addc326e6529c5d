#!/usr/bin/env bash
# Runs every test: the plain libraries and the plug-ins natively, the plain libraries again under
# AddressSanitizer and UndefinedBehaviorSanitizer, their threaded tests under ThreadSanitizer, and
# the Windows build under Wine where it exists.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

scripts/install-deps.sh --scanners --display --fuzz

echo "== native build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs"
# The default kit where the plug-in looks for it, as the install command puts it: the test host's
# fader sweep must then sound, natively and under Wine.
scripts/install-kit.sh
cmake build -DTROMVELIX_EXPECT_KIT_AUDIO=ON >/dev/null
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build and tests (runtime and patch)"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROMVELIX_SANITIZE=ON \
  -DTROMVELIX_PLUGIN=OFF -DTROMVELIX_BENCHMARKS=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== ThreadSanitizer build and the threaded tests (runtime, patch, processor, editor)"
# Built with clang: the queues' headers tell ThreadSanitizer about their fences only where the
# compiler reports the sanitizer through __has_feature, which GCC 12 does not. Only the suites that
# hold threaded tests are built; "threads" labels the tests that run threads against each other
# (kit worker, message drain, parameters set from several threads, audio thread stand-ins).
CC=clang-14 CXX=clang++-14 cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTROMVELIX_TSAN=ON \
  -DTROMVELIX_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j "$jobs" --target runtime_tests patch_tests plugin_tests editor_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build-tsan -L threads --output-on-failure -j "$jobs"

echo "== fuzz targets, a short bounded run each (scripts/fuzz.sh SECONDS runs them longer)"
scripts/fuzz.sh 20

if [ -x scripts/test-windows.sh ]; then
  echo "== Windows cross build and tests under Wine"
  scripts/test-windows.sh
fi
