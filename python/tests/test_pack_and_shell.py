import hashlib
import importlib.util
import marshal
import os
import stat
import zipfile

import pytest

from zorv import pack, runner


@pytest.fixture
def app_dir(tmp_path):
    root = tmp_path / "app"
    (root / "assets").mkdir(parents=True)
    (root / "main.py").write_text("import zorv\nVALUE = 42\n")
    (root / "helpers.py").write_text("X = 1\n")
    (root / "assets" / "logo.txt").write_text("logo")
    (root / "__pycache__").mkdir()
    (root / "__pycache__" / "helpers.cpython-311.pyc").write_bytes(b"stale")
    os.symlink("/etc/passwd", root / "outside")
    return root


def test_pack_writes_a_reproducible_archive_with_the_library(app_dir, tmp_path):
    out = pack.pack(str(app_dir), str(tmp_path / "a" / "app.zip"))
    again = pack.pack(str(app_dir), str(tmp_path / "b" / "app.zip"))
    data = open(out, "rb").read()
    assert data == open(again, "rb").read()
    assert open(out + ".hash").read() == hashlib.sha256(data).hexdigest()
    with zipfile.ZipFile(out) as archive:
        names = archive.namelist()
        compiled = archive.read("main.pyc")
    assert names[0] == "main.pyc" and "main.py" not in names
    assert {"helpers.py", "assets/logo.txt", "zorv/__init__.py", "zorv/diff.py",
            "zorv_peer/codec.py"} <= set(names)
    assert not [n for n in names if "__pycache__" in n or n == "outside"]
    # A sourceless module of this interpreter, loadable as it is.
    assert compiled[:4] == importlib.util.MAGIC_NUMBER
    code = marshal.loads(compiled[16:])
    assert code.co_filename == "main.py" and 42 in code.co_consts


def test_pack_keeps_the_applications_own_copy_of_the_library(app_dir, tmp_path):
    (app_dir / "zorv").mkdir()
    (app_dir / "zorv" / "__init__.py").write_text("MINE = True\n")
    out = pack.pack(str(app_dir), str(tmp_path / "app.zip"))
    with zipfile.ZipFile(out) as archive:
        assert archive.read("zorv/__init__.py") == b"MINE = True\n"
        assert "zorv/diff.py" not in archive.namelist()
        assert "zorv_peer/codec.py" in archive.namelist()


def test_pack_default_output_is_not_packed_into_itself(app_dir):
    first = pack.pack(str(app_dir))
    pack.pack(str(app_dir))
    with zipfile.ZipFile(first) as archive:
        assert not [n for n in archive.namelist() if n.startswith("dist/")]


def test_pack_needs_a_main(tmp_path):
    with pytest.raises(FileNotFoundError, match="main.py"):
        pack.pack(str(tmp_path))


def make_shell(directory):
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, runner.SHELL_NAME)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


def test_the_shell_is_found_by_option_then_environment_then_build_tree(tmp_path, monkeypatch):
    by_option = make_shell(str(tmp_path / "option"))
    by_env = make_shell(str(tmp_path / "env" / "bundle"))
    by_tree = make_shell(str(tmp_path / "tree" / "build" / "bundle"))
    monkeypatch.chdir(tmp_path / "tree")
    monkeypatch.setenv(runner.SHELL_ENV, os.path.dirname(by_env))
    assert runner.find_shell(by_option) == by_option
    assert runner.find_shell(os.path.dirname(by_option)) == by_option
    assert runner.find_shell() == by_env
    monkeypatch.delenv(runner.SHELL_ENV)
    assert runner.find_shell() == by_tree


def test_a_named_shell_that_does_not_exist_is_an_error(tmp_path, monkeypatch):
    make_shell(str(tmp_path / "build" / "bundle"))
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv(runner.SHELL_ENV, str(tmp_path / "nowhere"))
    # No falling back to the build tree behind the developer's back.
    with pytest.raises(runner.ShellNotFound, match="nowhere.*ZORV_SHELL"):
        runner.find_shell()
