#!/usr/bin/env bash
# Generates the default kit with the project's own generator and installs it into the kit library
# where the plug-in looks for it: the machine data folder's "Kits" (on Linux /opt, the framework's
# common application data folder, so /opt/Glorvantide/Tromvelix/Kits). Writing there needs root;
# the script uses sudo when it is not run as root and cannot write the destination itself.
#
#   scripts/install-kit.sh [DEST]    DEST: the kit library folder (default as above)
#
# The generator is taken from the build folder (BUILD_DIR, default build/) and built there first
# when missing. Only this kit's files are replaced; other kits in the library are left alone.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

if [ $# -gt 1 ]; then
  echo "usage: $0 [DEST]" >&2
  exit 2
fi
dest=${1:-/opt/Glorvantide/Tromvelix/Kits}
build=${BUILD_DIR:-build}
generator="$build/tools/kit_generator/tromvelix_kit_generator"

if [ ! -x "$generator" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target tromvelix_kit_generator >/dev/null
fi

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
"$generator" "$staging"
chmod -R a+rX "$staging"

# The nearest folder that exists decides whether we can write without sudo.
probe="$dest"
while [ ! -e "$probe" ]; do probe=$(dirname "$probe"); done
sudo=""
if [ ! -w "$probe" ] && [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

provider=Morrowcast
target="$dest/$provider"
$sudo mkdir -p "$target"
# Copy beside the target first, then swap it in, so the plug-in never scans half a kit.
$sudo rm -rf "$target/.Kit01.new" "$target/.Kit01.xml.new"
$sudo cp -R "$staging/$provider/Kit01" "$target/.Kit01.new"
$sudo cp "$staging/$provider/Kit01.xml" "$target/.Kit01.xml.new"
$sudo rm -rf "$target/Kit01"
$sudo mv "$target/.Kit01.new" "$target/Kit01"
$sudo mv -f "$target/.Kit01.xml.new" "$target/Kit01.xml"
echo "installed $target/Kit01.xml and its 28 samples"
