#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the icons in data/icons: the 16 and 32 pixel window icons (16 colours, drawn by
# make_icons.py), the 48 pixel theme icon and the web page's 192 and 512 pixel icons rendered
# from zelvik.svg (rsvg-convert, librsvg2-bin), and the Windows program's zelvik.ico with the
# small ones and a 256 pixel rendering.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
icons=$here/../data/icons
python3 "$here/make_icons.py" "$icons"
for size in 48 192 512; do
    rsvg-convert --width $size --height $size --format png --output "$icons/zelvik-$size.png" "$icons/zelvik.svg"
done
rendered=$(mktemp -d)
trap 'rm -rf "$rendered"' EXIT
rsvg-convert --width 256 --height 256 --format png --output "$rendered/zelvik-256.png" "$icons/zelvik.svg"
python3 "$here/make_icons.py" --ico "$icons/zelvik.ico" "$icons/zelvik-48.png" "$rendered/zelvik-256.png"
