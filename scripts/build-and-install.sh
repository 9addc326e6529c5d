#!/usr/bin/env bash
# Installs what is needed, builds both plug-ins and installs them for this user, and installs the
# default kit into the machine's kit library. Only what gets installed is built (the two plug-ins
# and the kit generator): no test suites, benchmarks or test host. scripts/test.sh turns the tests
# back on in the same build folder and reuses what was built here.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROMVELIX_TESTS=OFF -DTROMVELIX_BENCHMARKS=OFF
cmake --build "$build" --target Tromvelix_VST3 Tromvelix_VST tromvelix_kit_generator
scripts/install-plugins.sh "$build"
BUILD_DIR=$build scripts/install-kit.sh
