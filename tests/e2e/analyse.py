#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Looks at screenshots for the end-to-end tests (stdlib only; ImageMagick cuts and decodes).

  analyse.py mirrored SHOT X Y W H   coloured pixels in all four quadrants of the area, mirrored about its middle
  analyse.py count SHOT X Y W H      prints how many pixels of the area are coloured (not black)
  analyse.py centre SHOT X Y W H     prints the mean position of the coloured pixels, relative to the area
  analyse.py light SHOT X Y W H      prints how many pixels of the area are light grey or white
"""
import subprocess
import sys


def load(shot, x, y, w, h):
    ppm = subprocess.run(["/usr/bin/convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "ppm:-"],
                         check=True, capture_output=True).stdout
    # P6 header: magic, width, height, maximum, then one whitespace and the samples.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not ppm[pos:pos + 1].isspace():
            pos += 1
        fields.append(ppm[start:pos])
    width, height = int(fields[1]), int(fields[2])
    data = ppm[pos + 1:]
    return width, height, [[tuple(data[3 * (r * width + c):3 * (r * width + c) + 3]) for c in range(width)]
                           for r in range(height)]


def coloured(pixel):
    return max(pixel) > 24


def mirrored(width, height, rows):
    points = {(c, r) for r in range(height) for c in range(width) if coloured(rows[r][c])}
    quadrants = [0, 0, 0, 0]
    for c, r in points:
        quadrants[(2 if r >= height // 2 else 0) + (1 if c >= width // 2 else 0)] += 1
    print("coloured pixels by quadrant:", quadrants)
    if min(quadrants) == 0:
        return False

    def near(c, r):
        return any((c + dc, r + dr) in points for dc in range(-2, 3) for dr in range(-2, 3))

    top_left = [(c, r) for c, r in points if c < width // 2 and r < height // 2]
    matched = sum(1 for c, r in top_left
                  if near(width - c, r) and near(c, height - r) and near(width - c, height - r))
    print(f"top-left pixels with all three mirrors: {matched} of {len(top_left)}")
    return matched >= 0.9 * len(top_left)


def main():
    command, shot = sys.argv[1], sys.argv[2]
    width, height, rows = load(shot, *(int(v) for v in sys.argv[3:7]))
    if command == "mirrored":
        sys.exit(0 if mirrored(width, height, rows) else 1)
    if command == "count":
        print(sum(1 for row in rows for p in row if coloured(p)))
    elif command == "centre":
        points = [(c, r) for r in range(height) for c in range(width) if coloured(rows[r][c])]
        if not points:
            sys.exit("no coloured pixels")
        print(sum(c for c, _ in points) // len(points), sum(r for _, r in points) // len(points))
    elif command == "light":
        print(sum(1 for row in rows for p in row if min(p) >= 200))
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main()
