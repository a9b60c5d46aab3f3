"""Packing an application into the archive that the shell unpacks at start-up.

The application directory's ``main.py`` becomes a sourceless ``main.pyc`` at the archive's
root (compiled by this interpreter, which must be the one the shell embeds); its other files
keep their relative paths; the ``zorv`` library and its transport are added unless the
directory brings its own. The archive is reproducible (fixed times and order) and
``<archive>.hash`` receives its SHA-256, so that an unchanged application is not unpacked
again.
"""

import hashlib
import os
import py_compile
import tempfile
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)
_PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARY_PACKAGES = ("zorv", "zorv_peer")
_SKIPPED_DIRS = ("__pycache__", ".git", "dist", "build")


def _add_bytes(archive, name, data, mode=0o644):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.create_system = 3
    info.external_attr = (0o100000 | mode) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


def _files(directory):
    """(archive name, path) of every file below ``directory``, sorted."""
    result = []
    for root, dirs, files in os.walk(directory):
        dirs[:] = sorted(d for d in dirs if d not in _SKIPPED_DIRS and not d.startswith("."))
        for name in sorted(files):
            if name.endswith((".pyc", ".pyo")) or name.startswith("."):
                continue
            path = os.path.join(root, name)
            if os.path.islink(path):
                continue  # links could reach outside the application
            rel = os.path.relpath(path, directory).replace(os.sep, "/")
            result.append((rel, path))
    return result


def compile_main(path):
    with tempfile.TemporaryDirectory() as tmp:
        pyc = os.path.join(tmp, "main.pyc")
        py_compile.compile(path, cfile=pyc, dfile="main.py", doraise=True,
                           invalidation_mode=py_compile.PycInvalidationMode.UNCHECKED_HASH)
        with open(pyc, "rb") as f:
            return f.read()


def write_archive(out, main, entries):
    """Writes ``out`` (main.pyc from ``main``, then ``entries``: (name, path)) and its hash;
    returns the hash."""
    compiled = compile_main(main)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    partial = out + ".part"
    seen = {"main.pyc"}
    with zipfile.ZipFile(partial, "w") as archive:
        _add_bytes(archive, "main.pyc", compiled)
        for name, path in entries:
            if name in seen:
                continue
            seen.add(name)
            with open(path, "rb") as f:
                _add_bytes(archive, name, f.read())
    with open(partial, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    os.replace(partial, out)
    with open(out + ".hash", "w") as f:
        f.write(digest)
    return digest


def package_entries(directory):
    base = os.path.basename(os.path.normpath(directory))
    return [(base + "/" + rel, path) for rel, path in _files(directory)]


def pack(app_dir, out=None, with_library=True):
    """Packs the application in ``app_dir`` (which holds ``main.py``); returns the archive's
    path. ``out`` defaults to ``app_dir/dist/app.zip``."""
    app_dir = os.path.abspath(app_dir)
    main = os.path.join(app_dir, "main.py")
    if not os.path.isfile(main):
        raise FileNotFoundError("an application directory needs a main.py: " + app_dir)
    out = os.path.abspath(out or os.path.join(app_dir, "dist", "app.zip"))
    outputs = {out, out + ".hash", out + ".part"}
    entries = [(rel, path) for rel, path in _files(app_dir)
               if rel != "main.py" and os.path.abspath(path) not in outputs]
    if with_library:
        own = {rel.split("/")[0] for rel, _ in entries}
        for package in LIBRARY_PACKAGES:
            if package not in own:
                entries += package_entries(os.path.join(_PYTHON_DIR, package))
    write_archive(out, main, entries)
    return out
