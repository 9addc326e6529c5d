#!/usr/bin/env bash
# Renders previews of both themes at 1x and 2x, plain and with the layout outlined, into OUT_DIR
# (default: build/art-preview).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$repo/build/art-preview}
mkdir -p "$out/res"
# librsvg reads images only from beside or below the drawing.
cp "$repo"/resources/*.png "$repo"/resources/*.svg "$out/res/"
for theme in dark bright; do
  /usr/bin/python3 "$repo/tools/art/preview.py" res "$out/$theme.svg" "$theme"
  /usr/bin/python3 "$repo/tools/art/preview.py" res "$out/${theme}_debug.svg" "$theme" debug
  for scale in 1 2; do
    rsvg-convert -w $((416 * scale)) -h $((576 * scale)) -o "$out/${theme}_${scale}x.png" "$out/$theme.svg"
    rsvg-convert -w $((416 * scale)) -h $((576 * scale)) -o "$out/${theme}_debug_${scale}x.png" "$out/${theme}_debug.svg"
  done
done
ls "$out"/*.png
