#!/usr/bin/env bash
# Renders the PNG icons from data/icons/zelvik.svg (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
icons=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data/icons" && pwd)
for size in 16 32 48; do
  rsvg-convert --width "$size" --height "$size" --format png --output "$icons/zelvik-$size.png" "$icons/zelvik.svg"
done
