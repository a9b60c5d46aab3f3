#!/usr/bin/python3
"""End-to-end tests of the buttons: the real ambrel_gui bundle under an X server with the
Python program as the peer, real clicks and keys from xdotool.

    buttons_test.py [unittest arguments]
"""

import os
import subprocess
import tempfile
import unittest

from e2e_test import BUNDLE_DIR, main
from page_test import close, shows, window_of
from zorv_run_test import PYTHON, Program

# Four buttons in the view's column (padding 10, spacing 10, 40 high each): "first" at
# y 10..50, "second" at 60..100, "off" (inside a disabled box) at 110..150, "focuser" at
# 160..200. The program prints every event it gets.
BUTTONS = """import zorv

def main(page):
    page.title = "Buttons"

    def log(name):
        def handler(e):
            print("event %s %s" % (name, e.name), flush=True)
        return handler

    def button(name, **kw):
        return zorv.FilledButton(content=name.capitalize(), on_click=log(name),
                                 on_focus=log(name), on_blur=log(name), **kw)

    first = button("first")
    second = button("second")
    off = zorv.Container(disabled=True, content=button("off"))
    focuser = zorv.Button(content="Focus first", on_click=lambda e: first.focus())
    page.add(first, second, off, focuser)
    print("page ready", flush=True)

zorv.app(main)
"""


class ButtonsTest(unittest.TestCase):
    def test_clicks_keys_and_the_focus_method_reach_the_program(self):
        root = tempfile.mkdtemp(prefix="buttons-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "buttons.py")
        with open(path, "w") as f:
            f.write(BUTTONS)
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--shell", BUNDLE_DIR, path], root)
        window = window_of(program.shell_pid())
        program.wait_output("page ready")
        # The filled button in the default scheme's primary blue.
        shows(window, lambda s: close(s.at(20, 30), (0x36, 0x61, 0x8e), 30), "the buttons")

        def click(x, y):
            subprocess.run(["xdotool", "mousemove", "--window", window, str(x), str(y),
                            "click", "1"], check=True)

        def key(name):
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
            subprocess.run(["xdotool", "key", "--window", window, name], check=True)

        click(40, 30)
        program.wait_output("event first click")
        click(40, 130)  # the button in the disabled box
        key("Tab")
        program.wait_output("event first focus")
        key("Tab")
        program.wait_output("event second focus")
        key("Return")
        program.wait_output("event second click")
        click(40, 180)
        program.wait_output("event first focus(.|\\n)*event first focus")

        events = [line.split(" ", 1)[1] for line in program.output().splitlines()
                  if line.startswith("event ")]
        self.assertNotIn("off click", events)
        self.assertEqual(events, ["first click", "first focus", "first blur", "second focus",
                                  "second click", "second blur", "first focus"])


if __name__ == "__main__":
    main()
