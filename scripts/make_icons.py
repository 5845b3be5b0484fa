#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws Zelvik's icon (a four-fold mirrored pen trail on black) as 16-colour PNGs, 32x32 and 16x16,
and puts it together as the Windows icon file.

Usage: make_icons.py OUTPUT_DIR   (writes zelvik-32.png and zelvik-16.png; ImageMagick encodes them)
       make_icons.py --ico OUTPUT.ico PNG...   (the 16 and 32 pixel images as 16-colour bitmaps, then
                                                each PNG, of its own size up to 256, as it is)
"""
import math
import struct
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


def bmp_entry(pixels):
    """An icon image in the classic form: a 4-bit bitmap of the palette, bottom row first, then the
    AND mask (all opaque). The header's height counts both halves."""
    size = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    row_bytes = (size // 2 + 3) // 4 * 4
    colours = b""
    for row in reversed(pixels):
        packed = bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2))
        colours += packed + b"\0" * (row_bytes - len(packed))
    mask = b"\0" * (((size + 31) // 32 * 4) * size)
    return header + palette + colours + mask


def png_size(data):
    width, height = struct.unpack(">II", data[16:24])
    return width, height


def ico(entries):
    """The .ico file of (width, height, colour count, bits a pixel, image bytes) entries."""
    out = struct.pack("<HHH", 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for width, height, colours, bits, data in entries:
        # A side of 256 is written as 0.
        out += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    return out + b"".join(entry[4] for entry in entries)


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--ico":
        entries = [(size, size, 16, 4, bmp_entry(draw(size))) for size in (16, 32)]
        for name in sys.argv[3:]:
            with open(name, "rb") as png_file:
                data = png_file.read()
            width, height = png_size(data)
            entries.append((width, height, 0, 32, data))
        with open(sys.argv[2], "wb") as out:
            out.write(ico(entries))
        return
    if len(sys.argv) != 2:
        sys.exit("usage: make_icons.py OUTPUT_DIR | make_icons.py --ico OUTPUT.ico PNG...")
    for size in (32, 16):
        with open(f"{sys.argv[1]}/zelvik-{size}.png", "wb") as out:
            out.write(png(draw(size)))


if __name__ == "__main__":
    main()
