#!/usr/bin/env bash
# Installs what is needed, builds both plug-ins and installs them for this user, and installs the
# default kit into the machine's kit library.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
if [ -x scripts/install-plugins.sh ]; then
  scripts/install-plugins.sh build
fi
scripts/install-kit.sh
