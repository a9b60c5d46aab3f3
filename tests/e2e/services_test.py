#!/usr/bin/python3
"""End-to-end tests of the services: the real ambrel_gui bundle under an X server with a
Python program that drives the window and the clipboard; xdotool, xclip and a close request
sent the way a window manager sends it check what the desktop sees.

    services_test.py [unittest arguments, e.g. ServicesTest.test_window_and_clipboard]
"""

import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from e2e_test import BUNDLE_DIR, wait_for
from zorv_run_test import PYTHON, Program

PROGRAM = """import asyncio
import zorv


def main(page):
    page.title = "Services e2e"
    clipboard = zorv.Clipboard()
    page.services.append(clipboard)
    window = page.window
    window.width, window.height, window.left, window.top = 640, 400, 30, 50
    window.prevent_close = True
    # One text per line: the shell writes its debug lines into the same output, and would
    # land between the pieces of a print of several arguments.
    page.on_window_event = lambda e: print("window event " + e.data["type"], flush=True)
    page.add(zorv.Text(value="services"))
    page.update()

    async def later():
        await clipboard.set(data="from the peer")
        print("clipboard set", flush=True)
        while (window.width, window.height, window.left, window.top) != (640, 400, 30, 50):
            await asyncio.sleep(0.1)
        print("window reads %s %s %s %s" % (window.width, window.height, window.left, window.top),
              flush=True)

    page.run_task(later())


zorv.app(main)
"""


def request_close(window_id):
    """Sends WM_DELETE_WINDOW to the window, as a window manager's close button does."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("pad", ctypes.c_long * 24)]  # an XEvent is 24 longs at least

    display = x.XOpenDisplay(None)
    protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    delete = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event = ClientMessage(type=33, send_event=1, display=display, window=window_id,
                          message_type=protocols, format=32)
    event.data[0] = delete
    event.data[1] = 0  # CurrentTime
    x.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


class ServicesTest(unittest.TestCase):
    def test_window_and_clipboard(self):
        if not shutil.which("xclip"):
            self.skipTest("xclip is not installed")
        root = tempfile.mkdtemp(prefix="services-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "services.py")
        with open(path, "w") as f:
            f.write(PROGRAM)
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--shell", BUNDLE_DIR, "--debug",
                                 path], root)
        shell = program.shell_pid()
        # The title the program gave is the one X has.
        window = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(shell), "--name",
             "^Services e2e$"], capture_output=True, text=True).stdout.split(),
            "the window titled by the program")[0]

        # X confirms the size and position; the program reads the same back.
        def geometry():
            out = subprocess.run(["xdotool", "getwindowgeometry", window], capture_output=True,
                                 text=True).stdout
            found = re.search(r"Position: (\d+),(\d+).*Geometry: (\d+)x(\d+)", out, re.S)
            return found and tuple(int(v) for v in found.groups()) == (30, 50, 640, 400)
        wait_for(geometry, "the window at 30,50 sized 640x400")
        program.wait_output(r"window reads 640(\.0)? 400(\.0)? 30(\.0)? 50(\.0)?")

        # The clipboard the program set is the desktop's.
        program.wait_output("clipboard set")
        self.assertEqual(subprocess.run(["xclip", "-selection", "clipboard", "-o"],
                                        capture_output=True, text=True, timeout=10).stdout,
                         "from the peer")

        # With prevent_close, a close request becomes an event and the window stays.
        request_close(int(window))
        program.wait_output("window event close")
        self.assertIn(window, subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(shell), "--name",
             "^Services e2e$"], capture_output=True, text=True).stdout.split())
        self.assertIsNone(program.proc.poll())


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                               sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)


if __name__ == "__main__":
    main()
