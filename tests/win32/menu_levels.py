#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Holds a screenshot of the open popup menu to the sizes the system gives its levels.

  menu_levels.py SHOT LINE    LINE is a line of menu-twins.exe (PATH WIDTH LOOK:HEIGHT...), blanks or commas between
  menu_levels.py find SHOT X Y W H R G B   prints the centre of the pixels of that colour in the area

The level is found where its painted items stand: each item of the first look starts with a row
(0, 255, 128) and each of the second look with a row (0, 0, 255), exactly WIDTH pixels long between
the menu's border pixels; the items' tops lie apart by the heights given, standard-look items
included. One painted item may be highlighted (its top row is then the frame's). Exits non-zero
with what did not match.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from analyse import load  # noqa: E402

TOP_ROW = {"P1": (0, 255, 128), "P2": (0, 0, 255)}


def parse(line):
    words = line.replace(",", " ").split()
    items = []
    for word in words[2:]:
        look, height = word.split(":")
        items.append((look, int(height)))
    return words[0], int(words[1]), items


def row_is(rows, y, left, right, colour):
    return 0 <= y < len(rows) and all(rows[y][x] == colour for x in range(left, right))


def level_at(rows, width, items, left, y0):
    """How many painted items have their top row at their place; None when an edge does not fit."""
    matched, painted, top = 0, 0, y0
    for look, height in items:
        if look in TOP_ROW:
            painted += 1
            if row_is(rows, top, left, left + width, TOP_ROW[look]) and \
                    rows[top][left - 1] != TOP_ROW[look] and rows[top][left + width] != TOP_ROW[look]:
                matched += 1
        top += height
    return matched, painted


def check(shot, line):
    path, width, items = parse(line)
    _, _, rows = load(shot, 0, 0, 1024, 768)
    offsets, top = [], 0
    for look, height in items:
        offsets.append((look, top))
        top += height
    best = None
    for y, row in enumerate(rows):
        x = 1
        while x < len(row) - width:
            colour = row[x]
            look = next((k for k, v in TOP_ROW.items() if v == colour), None)
            if look is None or row[x - 1] == colour or row[x + width] == colour or \
                    not row_is(rows, y, x, x + width, colour):
                x += 1
                continue
            for item_look, offset in offsets:
                if item_look != look:
                    continue
                matched, painted = level_at(rows, width, items, x, y - offset)
                if best is None or matched > best[0]:
                    best = (matched, painted, x, y - offset)
            x += width
    if best is None:
        sys.exit(f"level {path}: no painted item {width} pixels wide")
    matched, painted, left, y0 = best
    if matched < painted - 1:
        sys.exit(f"level {path}: {matched} of {painted} painted items where the heights put them "
                 f"(level at {left},{y0}, {width} wide)")
    print(f"level {path}: {painted} painted items {width} pixels wide at {left},{y0}, tops as laid out")


def find(shot, x, y, w, h, colour):
    _, _, rows = load(shot, x, y, w, h)
    points = [(c, r) for r in range(h) for c in range(w) if rows[r][c] == colour]
    if not points:
        sys.exit(f"no pixel {colour} in the area")
    print(x + sum(c for c, _ in points) // len(points), y + sum(r for _, r in points) // len(points))


def main():
    if sys.argv[1] == "find":
        args = [int(v) for v in sys.argv[3:10]]
        find(sys.argv[2], *args[:4], tuple(args[4:]))
    else:
        check(sys.argv[1], sys.argv[2])


if __name__ == "__main__":
    main()
