#!/usr/bin/python3
"""End-to-end tests of what the shell draws: the real ambrel_gui bundle under an X server,
the program's page on screen (screenshots read pixel by pixel), real clicks from xdotool.

    page_test.py [unittest arguments, e.g. PageTest.test_developer_mode_page]
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from e2e_test import BUNDLE_DIR, DEADLINE, Shell, bundle_with_program, wait_for
from zorv_run_test import PYTHON, Program

# A red box that turns its caption and colour when clicked, and tells the console.
CLICKABLE = """import zorv

def main(page):
    page.title = "Clickable"
    caption = zorv.Text(value="Waiting", size=24, color="white")
    box = zorv.Container(width=240, height=120, bgcolor="#ff0000", content=caption)

    def clicked(e):
        print("program got click on %s" % (e.control.uid if hasattr(e.control, "uid") else "box"),
              flush=True)
        caption.value = "Clicked, thank you"
        box.bgcolor = "#0000ff"
        page.update()

    box.on_click = clicked
    page.add(box, zorv.Row(controls=[zorv.Container(width=60, height=60, bgcolor="#00ff00")]))

zorv.app(main)
"""


def window_of(pid):
    ids = wait_for(lambda: subprocess.run(
        ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
         "^Ambrel GUI$"], capture_output=True, text=True).stdout.split(), "the visible window")
    return ids[0]


class Screenshot:
    """The window's pixels (RGB), read through ImageMagick."""

    def __init__(self, window):
        raw = subprocess.run(["import", "-window", window, "-depth", "8", "rgb:-"],
                             capture_output=True, check=True).stdout
        geometry = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                  text=True, check=True).stdout
        size = geometry.split("Geometry: ")[1].split()[0]
        self.width, self.height = (int(v) for v in size.split("x"))
        self.raw = raw

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.raw[i:i + 3])

    def region(self, x0, y0, x1, y1):
        return [self.at(x, y) for y in range(y0, y1) for x in range(x0, x1)]

    def pixels(self):
        return (tuple(self.raw[i:i + 3]) for i in range(0, len(self.raw), 3))


def close(color, expected, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(color, expected))


def shows(window, predicate, what):
    """The first screenshot of the window for which `predicate` holds."""
    def attempt():
        shot = Screenshot(window)
        return shot if predicate(shot) else None
    return wait_for(attempt, what)


class PageTest(unittest.TestCase):
    def test_developer_mode_page_renders_takes_a_real_click_and_shows_the_patch(self):
        root = tempfile.mkdtemp(prefix="page-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "clickable.py")
        with open(path, "w") as f:
            f.write(CLICKABLE)
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--shell", BUNDLE_DIR, "--debug",
                                 path], root)
        window = window_of(program.shell_pid())
        # The view's padding is 10: the red box spans 10..250 x 10..130, the green one lies
        # below it after the column's spacing.
        shot = shows(window, lambda s: close(s.at(200, 100), (255, 0, 0)), "the red box")
        self.assertTrue(close(shot.at(40, 170), (0, 255, 0)), shot.at(40, 170))
        self.assertFalse(close(shot.at(600, 400), (255, 0, 0)))
        caption = shot.region(10, 10, 250, 45)

        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "100", "click", "1"],
                       check=True)
        program.wait_output("program got click")
        after = shows(window, lambda s: close(s.at(200, 100), (0, 0, 255)), "the patched box")
        # The caption's pixels changed with its text.
        self.assertNotEqual(after.region(10, 10, 250, 45), [
            (0, 0, 255) if close(p, (255, 0, 0)) else p for p in caption])

    def test_reload_shows_the_edited_page_in_the_same_window(self):
        root = tempfile.mkdtemp(prefix="page-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "boxes.py")
        source = ("import zorv\n\n\ndef main(page):\n"
                  "    page.add(zorv.Container(width=240, height=120, bgcolor=%r))\n\n\n"
                  "zorv.app(main)\n")
        with open(path, "w") as f:
            f.write(source % "#ff0000")
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--reload", "--shell", BUNDLE_DIR,
                                 "--debug", path], root)
        shell = program.shell_pid()
        window = window_of(shell)
        shows(window, lambda s: close(s.at(200, 100), (255, 0, 0)), "the red box")
        with open(path, "w") as f:
            f.write(source % "#0000ff")
        program.wait_output("Reloading: boxes.py changed")
        shows(window, lambda s: close(s.at(200, 100), (0, 0, 255)), "the edited, blue box")
        self.assertEqual(program.shell_pid(), shell)

    def test_normal_mode_shows_the_bundled_demo(self):
        shell = Shell(self, BUNDLE_DIR).start(["--debug"])
        window = window_of(shell.proc.pid)
        # The demo's layout section holds a column centred in an indigo box: a colour nothing
        # else on the page (nor the error box of a control it cannot draw) has.
        indigo = (0xC5, 0xCA, 0xE9)
        shot = shows(window, lambda s: sum(1 for p in s.pixels() if close(p, indigo, 3)) > 5000,
                     "the demo's indigo box")
        self.assertGreater(len(set(shot.pixels())), 50)  # text, not one flat colour
        self.assertIsNone(shell.proc.poll())

    def test_a_program_that_raises_shows_the_run_error_with_its_traceback(self):
        source = "print('about to fail')\nraise ValueError('kaput')\n"
        shell = Shell(self, bundle_with_program(self, source)).start(["--debug"])
        shell.wait_output("ValueError: kaput")
        window = window_of(shell.proc.pid)

        def dark(p):
            return sum(p) < 200

        # The title row and the console text below it are drawn as dark text on the surface.
        shot = shows(window, lambda s: any(dark(p) for p in s.region(8, 8, 300, 30)),
                     "the error title")
        body = shot.region(8, 40, 600, 200)
        self.assertGreater(sum(1 for p in body if dark(p)), 100)
        self.assertIsNone(shell.proc.poll())


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                               sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)


if __name__ == "__main__":
    main()
