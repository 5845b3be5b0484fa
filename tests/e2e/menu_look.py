#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Finds the popup menu's painted items and brush pictures in a screenshot and checks their pixels.

  menu_look.py gradients SHOT [highlighted]   the first look's rows (t, 255, 128), the second look's
                                blue-to-white rows and, if asked, a highlighted first-look item
  menu_look.py pictures SHOT    the dot, cross, asteric and bar pictures, pixel for pixel
Prints what it found; exits non-zero with the first mismatch.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from analyse import load  # noqa: E402

GREEN_TOP = (0, 255, 128)
BLUE_TOP = (0, 0, 255)
PALE = (255, 248, 255)
BLACK = (0, 0, 0)


def runs(rows, colour, min_length=40):
    """Every horizontal run of at least min_length pixels of colour, as (top, left, right exclusive)."""
    found = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            if row[x] != colour:
                x += 1
                continue
            start = x
            while x < len(row) and row[x] == colour:
                x += 1
            if x - start >= min_length:
                found.append((y, start, x))
    return found


def first_look_red(height, y, selected=0):
    """The red value t of row y (0 = the item's top row) of an item `height` rows high."""
    d = height / 2
    k = (d + 1) / 255
    half = round(d)  # a half goes to the even neighbour
    t = int((y - selected) / k) if y < half else int((height + selected - y) / k)
    return min(t, 255)


def second_look(height, y):
    f = y / height
    light = int(255 * f)
    return (light, light, int(255 * (1 - f)) + light)


def item_tops(rows, colour):
    """Tops of the unhighlighted items whose top row is a run of colour, grouped by the run's columns."""
    by_columns = {}
    for y, left, right in runs(rows, colour):
        by_columns.setdefault((left, right), []).append(y)
    return by_columns


def check_rows(rows, what, left, top, height, columns, row_range, expected):
    for y in row_range:
        for x in columns:
            got, want = rows[top + y][x], expected(y)
            if got != want:
                sys.exit(f"{what} item at {left},{top} (height {height}): row {y} column {x} is {got}, expected {want}")


def check_items(rows, colour, expected, what):
    """Checks every item followed directly by another of its kind; returns {(left, right): height}."""
    heights = {}
    for (left, right), tops in item_tops(rows, colour).items():
        if len(tops) < 2:
            continue
        height = min(b - a for a, b in zip(tops, tops[1:]))  # items follow each other without a gap
        for top, below in zip(tops, tops[1:]):
            if below - top != height:
                continue  # a highlighted item lies between
            if rows[top + 1][left:left + 2] == [BLACK, BLACK]:
                continue  # highlighted, its top row left as the surface held it (the highlight's own check)
            check_rows(rows, what, left, top, height, (left, left + 1), range(height), lambda y: expected(height, y))
            print(f"{what} item at {left},{top}: {right - left}x{height}, every row as computed")
        heights[(left, right)] = height
    if not heights:
        sys.exit(f"no two {what} items one below the other")
    return heights


def check_highlighted(rows, heights):
    """A highlighted first-look item: black line on its second row, grey on its last, gradient inside."""
    grey = (128, 128, 128)
    for (left, right), height in heights.items():
        for top, start, end in runs(rows, BLACK):
            if (start, end) != (left, right - 1) or top == 0:
                continue
            top -= 1
            if top + height >= len(rows) or rows[top + height - 1][left:right] != [grey] * (right - left):
                continue
            check_rows(rows, "highlighted", left, top, height, (left + 1,), range(2, height - 1),
                       lambda y: (first_look_red(height, y, 1), 255, 128))
            check_rows(rows, "highlighted", left, top, height, (left,), range(1, height - 1), lambda y: BLACK)
            check_rows(rows, "highlighted", left, top, height, (right - 1,), range(1, height), lambda y: grey)
            print(f"highlighted item at {left},{top}: framed, every row as computed")
            return
    sys.exit("no highlighted first-look item found")


def gradients(rows, highlighted):
    heights = check_items(rows, GREEN_TOP, lambda h, y: (first_look_red(h, y), 255, 128), "first-look")
    check_items(rows, BLUE_TOP, second_look, "second-look")
    if highlighted:
        check_highlighted(rows, heights)


def picture(kind):
    """The 17 x 17 pictures' 15 x 15 fields (the frame is transparent), as a function of (x, y)."""
    middle = range(5, 10)
    if kind == "cross":
        return lambda x, y: BLACK if x in middle or y in middle else PALE
    if kind == "asteric":
        return lambda x, y: BLACK if ((y // 5) * 3 + x // 5) % 2 == 0 else PALE
    return lambda x, y: BLACK


def matches(rows, left, top, size, field):
    return all(rows[top + y][left + x] == field(x, y) for y in range(size) for x in range(size))


def ring_not_black(rows, left, top, size):
    """The transparent frame around a field shows the menu behind it, never the picture's black."""
    ring = [(left - 1 + i, top - 1) for i in range(size + 2)] + [(left - 1 + i, top + size) for i in range(size + 2)]
    ring += [(left - 1, top + i) for i in range(size)] + [(left + size, top + i) for i in range(size)]
    return all(rows[y][x] != BLACK for x, y in ring)


def pictures(rows):
    found = {}
    for kind in ("cross", "asteric"):
        field = picture(kind)
        for y in range(1, len(rows) - 16):
            for x in range(1, len(rows[0]) - 16):
                if rows[y][x] == field(0, 0) and rows[y][x + 14] == field(14, 0) and \
                        matches(rows, x, y, 15, field) and ring_not_black(rows, x, y, 15):
                    found[kind] = (x, y)
        if kind not in found:
            sys.exit(f"the {kind} picture is not on the screen")
        print(f"{kind} field at {found[kind]}")
    (cx, cy), (ax, ay) = found["cross"], found["asteric"]
    if ax != cx or ay <= cy:
        sys.exit("the asteric picture is not below the cross")
    pitch = ay - cy
    bar = (cx, ay + pitch)
    if not (matches(rows, *bar, 15, picture("bar")) and ring_not_black(rows, *bar, 15)):
        sys.exit(f"no bar picture at {bar}")
    # 7 x 7, centred in the column of the 17 x 17 pictures and in its item, the one above the
    # cross's (an item as high as the others, or one as high as its own picture needs).
    dots = [(cx + 5, y) for y in range(cy - pitch, cy - 5)
            if matches(rows, cx + 5, y, 5, picture("bar")) and ring_not_black(rows, cx + 5, y, 5)]
    if not dots:
        sys.exit(f"no dot picture at {cx + 5} above the cross")
    dot = dots[0]
    print(f"bar field at {bar}, dot field at {dot}")


def main():
    command, shot = sys.argv[1], sys.argv[2]
    _, _, rows = load(shot, 0, 0, 1024, 768)
    if command == "gradients":
        gradients(rows, sys.argv[3:] == ["highlighted"])
    elif command == "pictures":
        pictures(rows)
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
