#!/usr/bin/env bash
# Lays out our C++ sources with .clang-format (Debian's clang-format 14):
#   scripts/format.sh            rewrites every source in place
#   scripts/format.sh --check    changes nothing; fails, naming each file and line, when a source
#                                is not laid out as the formatter would
# Sources are listed by folder below. Left as they are:
#   platform/vst2/               the VST 2.4 interface headers, written in the shape of that
#                                interface: the opcode and constant tables keep their aligned values
#                                and numbers, which is how they are checked against the binary
#                                interface, and the formatter would flatten them
#   tests/patch/scripted_performance_reference.h
#                                written by scripted_performance_test.cpp, not by hand
#   tests/fuzz/corpus/           fuzz inputs, not sources
# Build folders (build*/) lie outside the listed folders; generated sources live only in them.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

formatter=""
for candidate in clang-format-14 clang-format; do
  if command -v "$candidate" >/dev/null; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "clang-format 14 is missing: scripts/install-deps.sh --fuzz installs it" >&2
  exit 1
fi
# Another major version lays out the same options differently: the check would then fail on
# code that is laid out right.
if ! "$formatter" --version | grep -q 'version 14\.'; then
  echo "$formatter is not version 14: $("$formatter" --version)" >&2
  exit 1
fi

folders=(processor editor runtime patch platform tools tests)
excluded=(
  platform/vst2
  tests/patch/scripted_performance_reference.h
  tests/fuzz/corpus
)

prune=()
for path in "${excluded[@]}"; do
  prune+=(-path "$path" -prune -o)
done
mapfile -t sources < <(find "${folders[@]}" "${prune[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print | LC_ALL=C sort)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no sources found" >&2
  exit 1
fi

if [ $check -eq 1 ]; then
  printf '%s\0' "${sources[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" --style=file --dry-run --Werror
  echo "format: ${#sources[@]} sources laid out as .clang-format says"
else
  printf '%s\0' "${sources[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" --style=file -i
fi
