#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the resources of zelvik.exe and zelvik.scr: the icon in 16, 32, 48 and 256 pixel images
(16 and 32 in 16 colours), one manifest that makes it per-monitor DPI aware (v2), and the version
resource with the project's version in its fixed part and its strings, and the program's file
name; a screensaver also holds the name the Screen Saver Settings list (string 1) and its
settings dialog.

  resources.py PROGRAM VERSION      (VERSION: major.minor.patch)
"""
import struct
import sys

RT_ICON, RT_DIALOG, RT_STRING, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 5, 6, 14, 16, 24
SAVER_SETTINGS_DIALOG = 100


def sections(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    count, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    table = pe + 24 + optional_size
    for i in range(count):
        name, _, virtual_address, raw_size, raw_pointer = struct.unpack_from("<8sIIII", image, table + 40 * i)
        yield name.rstrip(b"\0"), virtual_address, raw_size, raw_pointer


def resources(image):
    """{type: {id: bytes}} of the first language of every resource."""
    rsrc = next((s for s in sections(image) if s[0] == b".rsrc"), None)
    if rsrc is None:
        sys.exit("no resources")
    _, rva, _, raw = rsrc

    def entries(offset):
        named, numbered = struct.unpack_from("<12xHH", image, raw + offset)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", image, raw + offset + 16 + 8 * i)
            yield key, target

    found = {}
    for kind, kind_dir in entries(0):
        for ident, ident_dir in entries(kind_dir & 0x7FFFFFFF):
            _, language_entry = next(entries(ident_dir & 0x7FFFFFFF))
            data_rva, size = struct.unpack_from("<II", image, raw + language_entry)
            start = raw + data_rva - rva
            found.setdefault(kind, {})[ident] = image[start:start + size]
    return found


def string_value(info, key):
    """A string of the version resource: its UTF-16 key, padding to 32 bits, then its value."""
    at = info.find((key + "\0").encode("utf-16-le"))
    if at < 0:
        return None
    at += 2 * (len(key) + 1)
    while info[at:at + 2] == b"\0\0":
        at += 2
    end = at
    while info[end:end + 2] != b"\0\0":
        end += 2
    return info[at:end].decode("utf-16-le")


def main():
    program, version = sys.argv[1], sys.argv[2]
    with open(program, "rb") as f:
        found = resources(f.read())
    groups = found.get(RT_GROUP_ICON, {})
    if len(groups) != 1:
        sys.exit(f"{len(groups)} icon groups, expected 1")
    group = next(iter(groups.values()))
    count = struct.unpack_from("<HHH", group)[2]
    images = {}
    for i in range(count):
        width, _, colours, _, _, bits, _, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        images[width or 256] = (colours, bits, ident)
    if sorted(images) != [16, 32, 48, 256]:
        sys.exit(f"icon sizes {sorted(images)}")
    for size in (16, 32):
        if images[size][:2] != (16, 4):
            sys.exit(f"the {size} pixel icon is not 16 colours: {images[size]}")
    if any(ident not in found.get(RT_ICON, {}) for _, _, ident in images.values()):
        sys.exit("an icon image is missing")

    manifests = found.get(RT_MANIFEST, {})
    if list(manifests) != [1]:
        sys.exit(f"manifests {list(manifests)}, expected one, number 1")
    manifest = manifests[1].decode("utf-8")
    for needed in ("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2<",
                   "Microsoft.Windows.Common-Controls", "asInvoker"):
        if needed not in manifest:
            sys.exit(f"the manifest lacks {needed}")

    info = next(iter(found.get(RT_VERSION, {}).values()), b"")
    fixed = info.find(struct.pack("<I", 0xFEEF04BD))
    major, minor, patch = (int(part) for part in version.split("."))
    if fixed < 0 or struct.unpack_from("<II", info, fixed + 8) != ((major << 16) | minor, patch << 16):
        sys.exit("the version resource's file version is not " + version)
    for key in ("FileVersion", "ProductVersion"):
        if string_value(info, key) != version:
            sys.exit(f"the version resource's {key} is {string_value(info, key)!r}, not {version}")
    name = program.replace("\\", "/").rsplit("/", 1)[-1]
    if string_value(info, "OriginalFilename") != name:
        sys.exit(f"the version resource's OriginalFilename is {string_value(info, 'OriginalFilename')!r}")
    if name.endswith(".scr"):
        # String 1 is the second string of block 1: each string is its length, then UTF-16.
        block, at = found.get(RT_STRING, {}).get(1, b""), 0
        for _ in range(2):
            length = struct.unpack_from("<H", block, at)[0] if len(block) >= at + 2 else 0
            text, at = block[at + 2:at + 2 + 2 * length].decode("utf-16-le"), at + 2 + 2 * length
        if text != "Zelvik":
            sys.exit(f"the screensaver's name (string 1) is {text!r}")
        if SAVER_SETTINGS_DIALOG not in found.get(RT_DIALOG, {}):
            sys.exit("no settings dialog")
    print(f"{name}: icon {sorted(images)}, one manifest (PerMonitorV2), version {version}")


if __name__ == "__main__":
    main()
