"""The icon names agree with the shell's tables, code for code."""
import os
import subprocess
import sys

import pytest

import zorv
from zorv import icon_names

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def test_the_checked_in_name_lists_are_the_ones_the_tables_give(tmp_path):
    out = tmp_path / "icon_names.py"
    subprocess.run([sys.executable, os.path.join(ROOT, "tools", "gen_icon_tables.py"),
                    "--material", os.path.join(ROOT, "data", "icons", "material_icons.tsv"),
                    "--cupertino", os.path.join(ROOT, "data", "icons", "cupertino_icons.tsv"),
                    "--python", str(out)], check=True)
    with open(icon_names.__file__, encoding="utf-8") as f:
        assert out.read_text(encoding="utf-8") == f.read()


@pytest.mark.parametrize("icons, name, code", [
    (zorv.Icons, "abc", 65536),
    (zorv.Icons, "ABC_OUTLINED", 65537),
    (zorv.Icons, "zoom_out_sharp", 65536 + 8824),
    (zorv.CupertinoIcons, "add", 131072),
    (zorv.CupertinoIcons, "zzz", 131072 + 1321),
])
def test_names_give_codes_and_codes_give_names(icons, name, code):
    assert getattr(icons, name) == code
    assert icons[name] == code
    assert icons.name_of(code) == name.lower()


def test_unknown_names_and_codes_of_other_sets():
    with pytest.raises(AttributeError, match="no icon named 'no_such_icon'"):
        zorv.Icons.no_such_icon
    assert "abc" not in zorv.CupertinoIcons
    assert zorv.Icons.name_of(131072) is None
    assert zorv.Icons.name_of(65536 + 8825) is None
    # A withheld name keeps its place: the codes after it are unchanged.
    assert zorv.Icons.name_of(65536 + 3061) is None
    assert len(zorv.Icons) == 8825 and len(zorv.CupertinoIcons) == 1322
