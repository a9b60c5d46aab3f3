#!/usr/bin/python3
"""End-to-end tests of the page's views on the real shell: two views on a navigator, a real
click on the top one, a patch on screen, a screenshot taken by the program, and back with
Alt+Left popping the top view.

    views_test.py [unittest arguments, e.g. ViewsTest.test_two_views_click_screenshot_and_back]
"""

import os
import subprocess
import sys
import tempfile
import unittest

from e2e_test import BUNDLE_DIR
from page_test import close, shows, window_of
from zorv_run_test import PYTHON, Program

# A red box on the first view, a blue one on the second. A click on the blue box turns it
# green and takes a screenshot; back pops the second view.
TWO_VIEWS = """import zorv

PNG = b"\\x89PNG\\r\\n\\x1a\\n"


def main(page):
    page.title = "Views"
    page.enable_screenshots = True
    caption = zorv.Text(value="Second view", size=24, color="white")
    second = zorv.Container(width=240, height=120, bgcolor="#0000ff", content=caption)

    async def clicked(e):
        print("program got click", flush=True)
        caption.value = "Clicked"
        second.bgcolor = "#00ff00"
        page.update()
        png = await page.take_screenshot(delay=0)
        print("program got screenshot of %d bytes, png=%s" % (len(png), png[:8] == PNG),
              flush=True)

    def popped(e):
        print("program got view_pop for %s" % e.data["route"], flush=True)
        page.views.pop()
        page.update()

    second.on_click = clicked
    page.on_view_pop = popped
    page.add(zorv.Container(width=240, height=120, bgcolor="#ff0000"))
    page.views.append(zorv.View(route="/second", controls=[second]))
    page.update()

zorv.app(main)
"""


class ViewsTest(unittest.TestCase):
    def test_two_views_click_screenshot_and_back(self):
        root = tempfile.mkdtemp(prefix="views-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "views.py")
        with open(path, "w") as f:
            f.write(TWO_VIEWS)
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--shell", BUNDLE_DIR, "--debug",
                                 path], root)
        window = window_of(program.shell_pid())

        # The second view covers the first: its blue box where both boxes lie, and no red.
        shot = shows(window, lambda s: close(s.at(200, 100), (0, 0, 255)), "the second view")
        self.assertFalse(any(close(p, (255, 0, 0)) for p in shot.region(10, 10, 250, 130)))

        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "100", "click", "1"],
                       check=True)
        program.wait_output("program got click")
        shows(window, lambda s: close(s.at(200, 100), (0, 255, 0)), "the patched, green box")
        found = program.wait_output(r"program got screenshot of (\d+) bytes, png=(\w+)")
        self.assertGreater(int(found.group(1)), 1000)
        self.assertEqual(found.group(2), "True")

        # Back: the view goes at once, the program hears of it and drops it.
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "alt+Left"], check=True)
        program.wait_output("program got view_pop for /second")
        shows(window, lambda s: close(s.at(200, 100), (255, 0, 0)), "the first view again")


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                               sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)


if __name__ == "__main__":
    main()
