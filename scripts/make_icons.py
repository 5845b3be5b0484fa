#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws Zelvik's icon (a four-fold mirrored pen trail on black) as 16-colour PNGs, 32x32 and 16x16.

Usage: make_icons.py OUTPUT_DIR   (writes zelvik-32.png and zelvik-16.png; ImageMagick encodes them)
"""
import math
import subprocess
import sys

# The classic 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128), (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255), (255, 0, 0), (255, 0, 255), (255, 255, 0),
    (255, 255, 255),
]
BLACK, GREY, BLUE, LIME, CYAN, RED, MAGENTA, YELLOW, WHITE = 0, 8, 9, 10, 11, 12, 13, 14, 15


def draw(size):
    pixels = [[BLACK] * size for _ in range(size)]
    half = size / 2.0

    def put(x, y, colour):
        # One stamp and its three mirrors, as the toy draws them.
        for px, py in ((x, y), (size - 1 - x, y), (x, size - 1 - y), (size - 1 - x, size - 1 - y)):
            if 0 <= px < size and 0 <= py < size:
                pixels[py][px] = colour

    # A wandering loop in the top-left quadrant: a petal whose colour walks along the trail.
    ramp = [YELLOW, LIME, CYAN, BLUE, MAGENTA, RED]
    steps = 40 * size
    for i in range(steps):
        t = i / steps
        angle = t * math.pi / 2
        radius = (half - 1.5) * math.sin(2 * angle) ** 0.8
        wobble = 0.12 * half * math.sin(6 * math.pi * t)
        x = half - (radius + wobble) * math.cos(angle) - 0.5
        y = half - (radius + wobble) * math.sin(angle) - 0.5
        put(int(round(x)), int(round(y)), ramp[min(int(t * len(ramp)), len(ramp) - 1)])
    # A white pen at the centre and a grey rim.
    c = size // 2
    for x, y in ((c - 1, c - 1), (c, c - 1), (c - 1, c), (c, c)):
        pixels[y][x] = WHITE
    for i in range(size):
        for x, y in ((i, 0), (i, size - 1), (0, i), (size - 1, i)):
            pixels[y][x] = GREY
    return pixels


def png(pixels):
    """The picture as a palette PNG, encoded by ImageMagick from a PPM of its colours."""
    size = len(pixels)
    ppm = b"P6\n%d %d\n255\n" % (size, size) + b"".join(bytes(PALETTE[c]) for row in pixels for c in row)
    # No time stamps: the same drawing gives the same file.
    return subprocess.run(["/usr/bin/convert", "ppm:-", "-strip", "-define", "png:exclude-chunks=date,time",
                           "PNG8:-"], input=ppm, check=True, capture_output=True).stdout


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUTPUT_DIR")
    for size in (32, 16):
        with open(f"{sys.argv[1]}/zelvik-{size}.png", "wb") as out:
            out.write(png(draw(size)))


if __name__ == "__main__":
    main()
