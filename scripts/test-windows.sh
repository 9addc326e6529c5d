#!/usr/bin/env bash
# Cross-builds both plug-ins for 64-bit Windows and checks them: exports and imports with objdump,
# then the Windows test host loads both under Wine (a private prefix, no display): identity, a
# scripted render, state save and restore, the data folders. When the Linux build exists in
# build/ (scripts/test.sh makes it first), the Wine runs must agree with it.
#
#   scripts/test-windows.sh [build folder]    (default: build-windows/)
#
# The checks alone, on an existing build: ctest --test-dir build-windows -L windows
# (-L wine for those that run Wine).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4

scripts/install-deps.sh --windows
scripts/build-windows.sh "$build"
build=$(cd "$build" && pwd)

native=""
if [ -x build/tromvelix_test_host_artefacts/Release/tromvelix_test_host ]; then
  native=$repo/build
else
  echo "No Linux build in build/: the Wine runs are not compared with it."
fi
cmake "$build" -DTROMVELIX_WINE_TESTS=ON -DTROMVELIX_NATIVE_BUILD_DIR="$native" >/dev/null

status=0
ctest --test-dir "$build" -L windows -j "$jobs" --output-on-failure || status=$?

# Let the prefix's Wine server and its services end before the next build step.
WINEPREFIX=$build/wine-prefix timeout 30 wineserver -w 2>/dev/null || true
exit $status
