#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the icons in data/icons: the 16 and 32 pixel window icons (16 colours, drawn by
# make_icons.py), the 48 pixel theme icon rendered from zelvik.svg (rsvg-convert, librsvg2-bin),
# and the Windows program's zelvik.ico with all of them and a 256 pixel rendering.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
icons=$here/../data/icons
python3 "$here/make_icons.py" "$icons"
rsvg-convert --width 48 --height 48 --format png --output "$icons/zelvik-48.png" "$icons/zelvik.svg"
rendered=$(mktemp -d)
trap 'rm -rf "$rendered"' EXIT
rsvg-convert --width 256 --height 256 --format png --output "$rendered/zelvik-256.png" "$icons/zelvik.svg"
python3 "$here/make_icons.py" --ico "$icons/zelvik.ico" "$icons/zelvik-48.png" "$rendered/zelvik-256.png"
