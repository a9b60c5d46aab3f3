#!/usr/bin/python3
"""Packs a Python application into the archive the shell unpacks at start-up.

    package_app.py --main main.py [--package DIR ...] [--file NAME=PATH ...] --out app.zip

main.py is compiled to a sourceless main.pyc at the archive's root (by this interpreter, which
must be the one the shell embeds); each package directory is added below its own name. The
archive is reproducible (fixed times and order), and OUT.hash receives its SHA-256, so that an
unchanged application is not unpacked again.
"""

import argparse
import hashlib
import os
import py_compile
import sys
import tempfile
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)


def add_bytes(archive, name, data, mode=0o644):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.create_system = 3
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def add_package(archive, directory):
    base = os.path.basename(os.path.normpath(directory))
    for root, dirs, files in os.walk(directory):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            if name.endswith((".pyc", ".pyo")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, directory).replace(os.sep, "/")
            with open(path, "rb") as f:
                add_bytes(archive, base + "/" + rel, f.read())


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--main", required=True, help="the program's main module (a .py file)")
    parser.add_argument("--package", action="append", default=[], help="a package directory")
    parser.add_argument("--file", action="append", default=[], help="NAME=PATH, added as is")
    parser.add_argument("--out", required=True, help="the archive to write")
    args = parser.parse_args(argv)

    with tempfile.TemporaryDirectory() as tmp:
        pyc = os.path.join(tmp, "main.pyc")
        py_compile.compile(args.main, cfile=pyc, dfile="main.py", doraise=True,
                           invalidation_mode=py_compile.PycInvalidationMode.UNCHECKED_HASH)
        with open(pyc, "rb") as f:
            compiled = f.read()

    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    partial = args.out + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        add_bytes(archive, "main.pyc", compiled)
        for package in args.package:
            add_package(archive, package)
        for item in args.file:
            name, _, path = item.partition("=")
            with open(path, "rb") as f:
                add_bytes(archive, name, f.read())
    with open(partial, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    os.replace(partial, args.out)
    with open(args.out + ".hash", "w") as f:
        f.write(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
