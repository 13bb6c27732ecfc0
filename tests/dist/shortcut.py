#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk, the Shell Link format) starts: its
target's path where it records one, its arguments, its working folder and
its icon, one "key: value" a line.

Usage: shortcut.py SHORTCUT"""
import struct
import sys

HEADER_SIZE = 0x4C
# The link's flags that say which parts follow its header.
HAS_TARGET_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The strings that may follow, in their order, each with its flag.
STRINGS = [("name", 0x4), ("relative path", 0x8), ("working folder", 0x10),
           ("arguments", 0x20), ("icon", 0x40)]


def local_base_path(link_info):
    """Returns the target's path that a LinkInfo structure holds, or None."""
    header_size, flags = struct.unpack_from("<II", link_info, 4)
    if not flags & 1 or header_size < 0x1C:
        return None
    offset = struct.unpack_from("<I", link_info, 16)[0]
    return link_info[offset:link_info.index(b"\0", offset)].decode("latin-1")


def read(data):
    """Returns the shortcut's parts, a dictionary."""
    size, = struct.unpack_from("<I", data, 0)
    if size != HEADER_SIZE:
        raise ValueError("not a shortcut: its header is not 76 bytes")
    flags, = struct.unpack_from("<I", data, 20)
    at, parts = HEADER_SIZE, {}
    if flags & HAS_TARGET_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & HAS_LINK_INFO:
        info_size, = struct.unpack_from("<I", data, at)
        target = local_base_path(data[at:at + info_size])
        if target is not None:
            parts["target"] = target
        at += info_size
    width = 2 if flags & IS_UNICODE else 1
    for key, flag in STRINGS:
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            text = data[at + 2:at + 2 + count * width]
            parts[key] = text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return parts


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.splitlines()[-1])
    with open(sys.argv[1], "rb") as shortcut:
        for key, value in read(shortcut.read()).items():
            print(f"{key}: {value}")


if __name__ == "__main__":
    main()
