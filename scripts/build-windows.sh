#!/usr/bin/env bash
# Cross-builds both plug-ins and the test host for 64-bit Windows with Debian's MinGW-w64, from the
# same sources as the Linux build.
#
#   scripts/build-windows.sh [build folder]    (default: build-windows/)
#
# Results:
#   <build>/Tromvelix_artefacts/Release/VST3/Tromvelix.vst3   VST3 bundle (Contents/x86_64-win/Tromvelix.vst3)
#   <build>/Tromvelix_artefacts/Release/VST/Tromvelix.dll     VST 2.4 plug-in
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
build=${1:-build-windows}
jobs=$(nproc); [ "$jobs" -gt 4 ] && jobs=4

scripts/install-deps.sh --windows
scripts/build-windows-deps.sh

# Debian's framework package: its CMake files, and the host-side juceaide they name, serve the
# cross build unchanged.
juce_dir=$(ls -d /usr/lib/*/cmake/JUCE-* 2>/dev/null | sort -V | tail -1)
[ -n "$juce_dir" ] || { echo "no JUCE CMake package found (juce-modules-source)" >&2; exit 1; }

start=$(date +%s)
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DJUCE_DIR="$juce_dir" \
  -DTROMVELIX_TESTS=OFF -DTROMVELIX_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
end=$(date +%s)

artefacts=$build/Tromvelix_artefacts/Release
vst3=$artefacts/VST3/Tromvelix.vst3/Contents/x86_64-win/Tromvelix.vst3
vst2=$artefacts/VST/Tromvelix.dll
for binary in "$vst3" "$vst2"; do
  [ -f "$binary" ] || { echo "missing $binary" >&2; exit 1; }
done
echo "Windows build: $((end - start)) s"
ls -l "$vst3" "$vst2" | awk '{ printf "%10d bytes  %s\n", $5, $9 }'
