#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the icons in data/icons: the 16 and 32 pixel window icons (16 colours, drawn by
# make_icons.py), and the 48 pixel theme icon and the web page's 192 and 512 pixel icons rendered
# from zelvik.svg (rsvg-convert, librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
icons=$here/../data/icons
python3 "$here/make_icons.py" "$icons"
for size in 48 192 512; do
    rsvg-convert --width $size --height $size --format png --output "$icons/zelvik-$size.png" "$icons/zelvik.svg"
done
