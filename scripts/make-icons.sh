#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the icons in data/icons: the 16 and 32 pixel window icons (16 colours, drawn by
# make_icons.py) and the 48 pixel theme icon rendered from zelvik.svg (rsvg-convert, librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
icons=$here/../data/icons
python3 "$here/make_icons.py" "$icons"
rsvg-convert --width 48 --height 48 --format png --output "$icons/zelvik-48.png" "$icons/zelvik.svg"
