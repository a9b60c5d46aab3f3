#!/usr/bin/python3
"""End-to-end tests of the shell: the real ambrel_gui bundle under an X server.

Each test gets its own HOME and XDG directories, and, where it needs its own Python program,
its own copy of the bundle with its own data/assets/app/app.zip. The bundle directory comes
from AMBREL_BUNDLE_DIR; without a DISPLAY the tests re-run themselves under xvfb-run.

    e2e_test.py [unittest arguments, e.g. ShellTest.test_exit_codes]
"""

import os
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

import msgpack

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.abspath(os.path.join(HERE, "..", ".."))
PACKAGE_APP = os.path.join(SOURCE_DIR, "tools", "package_app.py")
BUNDLE_DIR = os.environ.get("AMBREL_BUNDLE_DIR", os.path.join(SOURCE_DIR, "build", "bundle"))
APP_ID = "com.ambrel.gui"
DEADLINE = 60  # seconds for anything a test waits on


def wait_for(predicate, what, timeout=DEADLINE, proc=None):
    """Polls `predicate` until it returns something true; fails after `timeout` seconds or when
    `proc` ends first."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        if proc is not None and proc.poll() is not None:
            value = predicate()
            if value:
                return value
            raise AssertionError("ambrel_gui ended (code %s) while waiting for %s" %
                                 (proc.returncode, what))
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


class Shell:
    """One isolated run of ambrel_gui."""

    def __init__(self, test, bundle, args=(), env=None):
        self.test = test
        self.root = tempfile.mkdtemp(prefix="ambrel-e2e-")
        test.addCleanup(shutil.rmtree, self.root, True)
        self.home = os.path.join(self.root, "home")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("ZORV_", "XDG_"))}
        self.env.update({
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "NO_AT_BRIDGE": "1",
        })
        self.env.update(env or {})
        os.makedirs(self.home)
        self.bundle = bundle
        self.args = list(args)
        self.proc = None
        self._stdout = None

    @property
    def app_dir(self):
        return os.path.join(self.env["XDG_DATA_HOME"], APP_ID, "zorv", "app")

    @property
    def console_log(self):
        return os.path.join(self.env["XDG_CACHE_HOME"], APP_ID, "console.log")

    def start(self, args=None):
        if self.proc is not None:
            self.stop()
        self.stdout_path = os.path.join(self.root, "out-%d.txt" % time.monotonic_ns())
        self._stdout = open(self.stdout_path, "wb")
        self.proc = subprocess.Popen([os.path.join(self.bundle, "ambrel_gui")] +
                                     list(self.args if args is None else args),
                                     env=self.env, stdout=self._stdout, stderr=subprocess.STDOUT,
                                     stdin=subprocess.DEVNULL)
        self.test.addCleanup(self.stop)
        return self

    def output(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def wait_output(self, text, timeout=DEADLINE):
        try:
            wait_for(lambda: text in self.output(), repr(text), timeout, self.proc)
        except AssertionError as e:
            raise AssertionError("%s; output:\n%s" % (e, self.output())) from None
        return self.output()

    def wait_exit(self, timeout=DEADLINE):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("ambrel_gui did not end; output:\n" + self.output())

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self._stdout and not self._stdout.closed:
            self._stdout.close()


def read_text(path):
    """The file's text, or None while it does not exist."""
    try:
        with open(path) as f:
            return f.read()
    except FileNotFoundError:
        return None


def bundle_with_app(test, write_archive):
    """A copy of the bundle whose assets hold the archive that `write_archive(path)` writes."""
    root = tempfile.mkdtemp(prefix="ambrel-bundle-")
    test.addCleanup(shutil.rmtree, root, True)
    # The program finds lib/ and data/ next to its own (resolved) path, so it is copied, not
    # linked; the libraries are shared.
    shutil.copy2(os.path.join(BUNDLE_DIR, "ambrel_gui"), root)
    os.symlink(os.path.join(BUNDLE_DIR, "lib"), os.path.join(root, "lib"))
    app = os.path.join(root, "data", "assets", "app")
    os.makedirs(app)
    write_archive(os.path.join(app, "app.zip"))
    return root


def bundle_with_program(test, source):
    def write(path):
        main = os.path.join(os.path.dirname(path), "main.py")
        with open(main, "w") as f:
            f.write(source)
        subprocess.run([sys.executable, PACKAGE_APP, "--main", main, "--out", path], check=True)
        os.unlink(main)
    return bundle_with_app(test, write)


def find_controls(value):
    """Every control map (a map with "_c") inside a wire value."""
    found, stack = [], [value]
    while stack:
        v = stack.pop()
        if isinstance(v, dict):
            if "_c" in v:
                found.append(v)
            stack.extend(v.values())
        elif isinstance(v, list):
            stack.extend(v)
    return found


class Client:
    """The UI client's half of the protocol, enough to talk to the bundled demo app."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(DEADLINE)
        self.sock.connect(path)
        self.unpacker = msgpack.Unpacker(raw=False, strict_map_key=False)

    def send(self, action, body):
        self.sock.sendall(msgpack.packb([action, body]))

    def receive(self):
        while True:
            for message in self.unpacker:
                return message
            data = self.sock.recv(65536)
            if not data:
                raise AssertionError("connection closed")
            self.unpacker.feed(data)

    def close(self):
        self.sock.close()


class ShellTest(unittest.TestCase):
    def test_developer_mode_writes_the_pid_file(self):
        shell = Shell(self, BUNDLE_DIR)
        pid_file = os.path.join(shell.root, "app.pid")
        shell.start(["--debug", os.path.join(shell.root, "page.sock"), pid_file])
        text = wait_for(lambda: read_text(pid_file), "the PID file",
                        proc=shell.proc)
        self.assertEqual(text, str(shell.proc.pid))
        out = shell.wait_output("Args contain a path to PID file: " + pid_file)
        self.assertIn("Zorv app is running in Developer mode", out)
        # No program is unpacked or started in this mode.
        self.assertFalse(os.path.exists(shell.app_dir))

    def test_bundled_app_runs_in_the_embedded_interpreter(self):
        shell = Shell(self, BUNDLE_DIR).start(["--debug"])
        socket_path = os.path.join(shell.app_dir, "zorv_%d.sock" % shell.proc.pid)
        wait_for(lambda: os.path.exists(socket_path), "the demo app's socket", proc=shell.proc)
        client = Client(socket_path)
        self.addCleanup(client.close)
        client.send(1, {"session_id": None, "page_name": "", "page": {"route": "/"}})
        action, body = client.receive()
        self.assertEqual(action, 1)
        self.assertIsNone(body["error"])
        page = body["page_patch"]
        self.assertEqual(page["title"], "Hello")
        controls = find_controls(page)
        (counter,) = [c for c in controls if c.get("value") == "Clicks: 0"]
        # The first of the demo's buttons that count clicks.
        button = [c for c in controls if c.get("content") == "Elevated" and c.get("on_click")][0]
        self.assertIs(button["on_click"], True)
        client.send(3, {"target": button["_i"], "name": "click", "data": ""})
        action, body = client.receive()
        self.assertEqual((action, body["id"]), (2, counter["_i"]))
        self.assertIn("Clicks: 1", repr(body["patch"]))
        self.assertIn("Listening on zorv_%d.sock" % shell.proc.pid,
                      read_text(shell.console_log))
        self.assertIsNone(shell.proc.poll())

    def test_exit_codes_end_the_shell(self):
        for source, code in [("import sys\nprint('bye')\nsys.exit(7)\n", 7),
                             ("print('done')\n", 0)]:
            with self.subTest(code=code):
                shell = Shell(self, bundle_with_program(self, source)).start()
                self.assertEqual(shell.wait_exit(), code)

    def test_failing_program_delivers_its_console_log(self):
        source = "print('about to fail')\nraise ValueError('kaput')\n"
        shell = Shell(self, bundle_with_program(self, source)).start(["--debug"])
        out = shell.wait_output("ValueError: kaput")
        report = out[out.index("Error running app: "):]
        self.assertIn("about to fail", report)
        self.assertIn("Traceback (most recent call last)", report)
        # The shell stays up to show the failure.
        self.assertIsNone(shell.proc.poll())

    def test_second_start_with_unchanged_hash_does_not_unpack(self):
        bundle = bundle_with_program(self, "print('hi')\n")
        shell = Shell(self, bundle).start(["--debug"])
        self.assertEqual(shell.wait_exit(), 0)
        self.assertIn("Start unpacking archive: app/app.zip", shell.output())
        marker = os.path.join(shell.app_dir, "marker")
        open(marker, "w").close()

        shell.start(["--debug"])
        self.assertEqual(shell.wait_exit(), 0)
        out = shell.output()
        self.assertIn("Application archive already unpacked to " + shell.app_dir, out)
        self.assertNotIn("Start unpacking archive", out)
        self.assertTrue(os.path.exists(marker))

    def test_malicious_archives_are_refused(self):
        outside = tempfile.mkdtemp(prefix="ambrel-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        absolute = os.path.join(outside, "absolute.txt")

        def link(archive, name, target):
            info = zipfile.ZipInfo(name)
            info.create_system = 3
            info.external_attr = (stat.S_IFLNK | 0o777) << 16
            archive.writestr(info, target)

        cases = {
            "climbing name": lambda z: z.writestr("../escape.txt", "x"),
            "absolute name": lambda z: z.writestr(zipfile.ZipInfo(absolute), "x"),
            "outside link": lambda z: (link(z, "evil", outside),
                                       z.writestr("evil/through-link.txt", "x")),
        }
        for name, fill in cases.items():
            with self.subTest(name):
                def write(path):
                    with zipfile.ZipFile(path, "w") as z:
                        z.writestr("main.pyc", b"")
                        fill(z)
                    with open(path + ".hash", "w") as f:
                        f.write(name)
                shell = Shell(self, bundle_with_app(self, write)).start(["--debug"])
                out = shell.wait_output("Error starting app: ")
                self.assertIn("Error unpacking archive: ", out)
                self.assertFalse(os.path.exists(shell.app_dir))
                self.assertEqual(os.listdir(outside), [])
                self.assertFalse(os.path.exists(os.path.join(os.path.dirname(shell.app_dir),
                                                             "escape.txt")))
                self.assertIsNone(shell.proc.poll())
                shell.stop()

    def test_window_title_and_size(self):
        shell = Shell(self, BUNDLE_DIR).start(["--debug"])
        ids = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(shell.proc.pid),
             "--name", "^Ambrel GUI$"],
            capture_output=True, text=True).stdout.split(), "the visible window", proc=shell.proc)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", ids[0]], capture_output=True,
                                  text=True, check=True).stdout
        self.assertIn("Geometry: 1280x720", geometry)
        shot = os.environ.get("AMBREL_E2E_SCREENSHOT")
        if shot:
            subprocess.run(["import", "-window", "root", shot], check=True)

    def test_hide_window_variable_keeps_the_window_hidden(self):
        shell = Shell(self, BUNDLE_DIR, env={"ZORV_HIDE_WINDOW_ON_START": ""}).start(["--debug"])
        # The program starts only after the window step of the start-up is over.
        shell.wait_output("Python output Socket Server is listening on ")
        self.assertIn("hideWindowOnStartEnv: \n", shell.output())
        visible = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                  str(shell.proc.pid), "--name", "^Ambrel GUI$"],
                                 capture_output=True, text=True).stdout.split()
        self.assertEqual(visible, [])
        self.assertIsNone(shell.proc.poll())


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24 -noreset",
                               sys.executable] + sys.argv)
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)


if __name__ == "__main__":
    main()
