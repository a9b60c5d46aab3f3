#!/usr/bin/python3
"""End-to-end tests of the Python library's runner with the real ambrel_gui bundle.

``python3 -m zorv run`` (and ``python3 app.py``) start the real shell in developer mode on a
private socket and serve the application there. The test plays the UI client's part of the
protocol on that socket (registration, clicks) and checks the program's answers.

    zorv_run_test.py [unittest arguments, e.g. ZorvRunTest.test_reload]
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from e2e_test import BUNDLE_DIR, DEADLINE, SOURCE_DIR, Client, wait_for

PYTHON = "/usr/bin/python3"
PYTHON_DIR = os.path.join(SOURCE_DIR, "python")

COUNTER = """import zorv

def main(page):
    page.title = "Counter %(version)s"
    count = zorv.Text(value="0", size=40)
    def add(e):
        count.value = str(int(count.value) + 1)
        page.update()
    page.add(count, zorv.FilledButton(content="Add %(version)s", on_click=add))
%(tail)s"""
SERVES_ITSELF = "\nzorv.app(main)\n"


def controls_of(page_patch):
    """The controls of the page's root view, as the registration reply carries them."""
    return page_patch["views"][0]["controls"]


def register(client, route="/"):
    client.send(1, {"session_id": None, "page_name": "", "page": {"route": route,
                                                                "width": 800.0,
                                                                "height": 600.0}})
    action, body = client.receive()
    assert action == 1 and not body["error"], body
    return body["page_patch"]


def connect(path):
    """A client on the program's socket, retried while the program (re)starts."""
    def attempt():
        try:
            return Client(path)
        except OSError:
            return None
    return wait_for(attempt, "the program's socket " + path)


def children(pid):
    """(pid, name) of the processes whose parent is ``pid``."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        if ppid == pid:
            found.append((int(entry), name))
    return found


def cmdline(pid):
    with open("/proc/%d/cmdline" % pid, "rb") as f:
        return [a.decode() for a in f.read().split(b"\0") if a]


class Program:
    """One run of a Python program (the runner, or an app started directly)."""

    def __init__(self, test, args, cwd, env=None):
        self.root = cwd
        self.out_path = os.path.join(cwd, "out-%d.txt" % time.monotonic_ns())
        self._out = open(self.out_path, "wb")
        home = os.path.join(cwd, "home")
        os.makedirs(home, exist_ok=True)
        environment = {k: v for k, v in os.environ.items() if not k.startswith(("ZORV_", "XDG_"))}
        environment.update({"HOME": home, "NO_AT_BRIDGE": "1", "PYTHONUNBUFFERED": "1",
                            "PYTHONPATH": PYTHON_DIR, "PYTHONDONTWRITEBYTECODE": "1",
                            "XDG_DATA_HOME": os.path.join(home, "data"),
                            "XDG_CACHE_HOME": os.path.join(home, "cache")})
        environment.update(env or {})
        self.proc = subprocess.Popen(args, cwd=cwd, env=environment, stdout=self._out,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        test.addCleanup(self.stop)

    def output(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_output(self, pattern):
        return wait_for(lambda: re.search(pattern, self.output()), repr(pattern),
                        proc=self.proc)

    def socket_path(self):
        return self.wait_output(r"Listening on (\S+)").group(1)

    def shell_pid(self):
        found = wait_for(lambda: [p for p, name in children(self.proc.pid)
                                  if name == "ambrel_gui"], "the shell process", proc=self.proc)
        return found[0]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self._out.close()


class ZorvRunTest(unittest.TestCase):
    def app(self, version="v1"):
        root = tempfile.mkdtemp(prefix="zorv-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "counter.py")
        with open(path, "w") as f:
            f.write(COUNTER % {"version": version, "tail": SERVES_ITSELF})
        return root, path

    def run_program(self, *extra):
        root, path = self.app()
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--shell", BUNDLE_DIR, "--debug",
                                 *extra, path], root)
        return program, path

    def test_run_starts_the_shell_in_developer_mode_and_serves_the_counter(self):
        program, _ = self.run_program()
        socket_path = program.socket_path()
        shell = program.shell_pid()
        # The real shell, in developer mode, with the program's private socket as its address.
        self.assertEqual(cmdline(shell)[1:], ["--debug", socket_path])
        program.wait_output("Zorv app is running in Developer mode")

        client = connect(socket_path)
        self.addCleanup(client.close)
        page = register(client)
        self.assertEqual(page["title"], "Counter v1")
        self.assertEqual(page["window"]["_i"], 2)
        text, button = controls_of(page)
        self.assertEqual((text["_c"], text["value"]), ("Text", "0"))
        self.assertEqual((button["_c"], button["content"], button["on_click"]),
                         ("FilledButton", "Add v1", True))
        for clicks in ("1", "2"):
            client.send(3, {"target": button["_i"], "name": "click", "data": None})
            action, body = client.receive()
            self.assertEqual((action, body["id"]), (2, text["_i"]))
            self.assertEqual(body["patch"], [[0], [0, 0, "value", clicks]])
        self.assertIsNone(program.proc.poll())

    def test_reload_restarts_the_program_and_the_shell_stays_up(self):
        program, path = self.run_program("--reload")
        socket_path = program.socket_path()
        shell = program.shell_pid()
        client = connect(socket_path)
        self.assertEqual(register(client)["title"], "Counter v1")

        with open(path, "w") as f:
            # The new version only defines main(page): the runner serves it all the same.
            f.write(COUNTER % {"version": "v2", "tail": ""})
        # The old program goes away with its connection...
        with self.assertRaises((AssertionError, OSError)):
            client.receive()
        client.close()
        program.wait_output("Reloading: counter.py changed")

        # ...and a client that reconnects registers with the new program. A client that comes
        # while the old program is still on its way out may reach it once more: it tries again.
        def registered_again():
            try:
                again = connect(socket_path)
                page = register(again)
                again.close()
            except (AssertionError, OSError):
                return None
            return page if page.get("title") != "Counter v1" else None
        page = wait_for(registered_again, "registration with the reloaded program")
        self.assertEqual(page["title"], "Counter v2")
        self.assertEqual(controls_of(page)[1]["content"], "Add v2")
        self.assertEqual(program.shell_pid(), shell)
        self.assertIsNone(program.proc.poll())

    def test_running_the_file_directly_starts_the_shell_and_ends_with_it(self):
        root, path = self.app()
        program = Program(self, [PYTHON, path], root, env={"ZORV_SHELL": BUNDLE_DIR})
        socket_path = program.socket_path()
        shell = program.shell_pid()
        self.assertEqual(cmdline(shell)[1:], [socket_path])
        client = connect(socket_path)
        self.addCleanup(client.close)
        self.assertEqual(register(client)["title"], "Counter v1")

        os.kill(shell, signal.SIGTERM)
        self.assertEqual(program.proc.wait(DEADLINE), 128 + signal.SIGTERM)


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                               sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)


if __name__ == "__main__":
    main()
