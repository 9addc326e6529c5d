#!/usr/bin/env bash
# Regenerates every piece of the editor's art in resources/ from the programs in this folder:
# the overlays and logos as SVG, the bitmaps rendered from SVG with librsvg. Running it again gives
# identical files.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
scripts/install-deps.sh --art

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tools/art/generate.py "$work" resources

for source in "$work"/*.svg; do
  name=$(basename "$source" .svg)
  # The SVG's own width and height are the bitmap's pixel size.
  rsvg-convert --format png --output "resources/$name.png" "$source"
done
ls -l resources | awk 'NR > 1 { printf "%10d  %s\n", $5, $9 }'
