#!/usr/bin/python3
"""Packs a Python program into the archive the shell unpacks at start-up.

    package_app.py --main main.py [--package DIR ...] [--file NAME=PATH ...] --out app.zip

The lower-level form of ``python3 -m zorv pack APP_DIR`` (which packs an application
directory with the library): main.py becomes a sourceless main.pyc at the archive's root; each
package directory is added below its own name; OUT.hash receives the archive's SHA-256.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))

from zorv.pack import package_entries, write_archive  # noqa: E402


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--main", required=True, help="the program's main module (a .py file)")
    parser.add_argument("--package", action="append", default=[], help="a package directory")
    parser.add_argument("--file", action="append", default=[], help="NAME=PATH, added as is")
    parser.add_argument("--out", required=True, help="the archive to write")
    args = parser.parse_args(argv)
    entries = []
    for package in args.package:
        entries += package_entries(package)
    for item in args.file:
        name, _, path = item.partition("=")
        entries.append((name, path))
    write_archive(args.out, args.main, entries)
    return 0


if __name__ == "__main__":
    sys.exit(main())
