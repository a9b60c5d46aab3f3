#!/usr/bin/python3
"""Real keys typed with xdotool into an editable text on the real window.

The bundle is the real ambrel_gui with its plugins; in place of lib/libapp.so it holds a small
app (editing_app/) that shows one editable text and writes its text to a file on each change.

    editing_test.py [unittest arguments]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from e2e_test import BUNDLE_DIR, Shell, read_text, wait_for  # noqa: E402

EDITING_APP = os.environ.get("AMBREL_E2E_EDITING_APP", "")


def bundle_with_editing_app(test):
    root = tempfile.mkdtemp(prefix="ambrel-editing-")
    test.addCleanup(shutil.rmtree, root, True)
    shutil.copy2(os.path.join(BUNDLE_DIR, "ambrel_gui"), root)
    lib = os.path.join(root, "lib")
    os.makedirs(lib)
    for name in os.listdir(os.path.join(BUNDLE_DIR, "lib")):
        if name != "libapp.so":
            os.symlink(os.path.join(BUNDLE_DIR, "lib", name), os.path.join(lib, name))
    shutil.copy2(EDITING_APP, os.path.join(lib, "libapp.so"))
    os.symlink(os.path.join(BUNDLE_DIR, "data"), os.path.join(root, "data"))
    return root


class EditingTest(unittest.TestCase):
    def test_typing_real_keys_changes_the_text(self):
        self.assertTrue(os.path.exists(EDITING_APP), "AMBREL_E2E_EDITING_APP is not built")
        bundle = bundle_with_editing_app(self)
        out = os.path.join(bundle, "text.txt")
        shell = Shell(self, bundle, env={"AMBREL_E2E_EDIT_OUT": out}).start()
        ids = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(shell.proc.pid),
             "--name", "^Ambrel GUI$"],
            capture_output=True, text=True).stdout.split(), "the visible window", proc=shell.proc)
        window = ids[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        # Typed through the input method of the view, as a user's keys arrive.
        subprocess.run(["xdotool", "type", "--delay", "40", "hello big world"], check=True)
        wait_for(lambda: read_text(out) == "hello big world", "the typed text", proc=shell.proc)
        # Ctrl+Backspace takes the last word, Ctrl+Left jumps over one, Shift+End selects to
        # the end, and typing replaces the selection.
        subprocess.run(["xdotool", "key", "--delay", "40", "ctrl+BackSpace", "ctrl+Left",
                        "shift+End"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "40", "X"], check=True)
        wait_for(lambda: read_text(out) == "hello X", "the edited text", proc=shell.proc)


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                               sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)


if __name__ == "__main__":
    main()
