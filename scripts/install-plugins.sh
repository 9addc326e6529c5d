#!/usr/bin/env bash
# Installs the built plug-ins for this user: the VST3 bundle into ~/.vst3, the VST 2.4 library
# into ~/.vst, where hosts on this system look for them.
#   scripts/install-plugins.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
artefacts="$1/Tromvelix_artefacts"

# The build type names the folder (Release unless asked otherwise); take the Release build
# when there are several.
find_built() {
  local found
  found=$(find "$artefacts" -path "*/Release/$1" -prune -print 2>/dev/null | head -n 1)
  [ -n "$found" ] || found=$(find "$artefacts" -path "*/$1" -prune -print 2>/dev/null | head -n 1)
  if [ -z "$found" ]; then
    echo "no $1 in $artefacts: build first" >&2
    exit 1
  fi
  printf '%s\n' "$found"
}

vst3_bundle=$(find_built "VST3/Tromvelix.vst3")
vst2_library=$(find_built "VST/Tromvelix.so")

# Copy beside the target first, then swap it in, so a host never sees half a plug-in.
install_replacing() {
  local source="$1" target_dir="$2" name
  name=$(basename "$source")
  mkdir -p "$target_dir"
  rm -rf "$target_dir/.$name.new"
  cp -R "$source" "$target_dir/.$name.new"
  rm -rf "$target_dir/$name"
  mv "$target_dir/.$name.new" "$target_dir/$name"
  echo "installed $target_dir/$name"
}

install_replacing "$vst3_bundle" "$HOME/.vst3"
install_replacing "$vst2_library" "$HOME/.vst"
