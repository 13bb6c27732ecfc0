#!/usr/bin/env python3
"""Packs the site's files into a zip that is the same bytes wherever it is
made: the entries in the order that the list names them, one a line, each
with the time given, read and write for its owner and read for everyone,
and nothing else of the file system's.

Usage: pack_site.py ZIP SECONDS FOLDER LIST
"""
import sys
import time
import zipfile


def main(output, seconds, folder, files):
    stamp = time.gmtime(max(int(seconds), 315532800))[:6]  # a zip's times start in 1980
    with zipfile.ZipFile(output, "w") as archive:
        for name in files:
            entry = zipfile.ZipInfo(name, date_time=stamp)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o100644 << 16
            with open(f"{folder}/{name}", "rb") as file:
                archive.writestr(entry, file.read(), compresslevel=9)


if __name__ == "__main__":
    with open(sys.argv[4]) as listed:
        main(sys.argv[1], sys.argv[2], sys.argv[3], listed.read().split())
