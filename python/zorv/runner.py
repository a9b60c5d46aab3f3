"""Running an application: serving its sessions, and starting the shell in developer mode.

``app(main)`` serves on the address that the shell names in ZORV_SERVER_UDS_PATH (the shell
started the program, or ``python3 -m zorv run`` did). Without it, the program starts the shell
itself, on a private socket, and ends with it.

``run_app(path)`` is ``python3 -m zorv run``: the program runs as a child process beside the
shell; with ``reload`` a change to one of its files restarts the program while the shell stays
up and reconnects.
"""

import asyncio
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from .server import Server

SHELL_ENV = "ZORV_SHELL"
SHELL_NAME = "ambrel_gui"
_PYTHON_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class ShellNotFound(Exception):
    pass


def find_shell(option=None):
    """The shell program: the given option, then $ZORV_SHELL, then the build tree.

    Each may name the program or the bundle directory that holds it."""
    candidates = []
    if option:
        candidates.append(("--shell", option))
    if os.environ.get(SHELL_ENV):
        candidates.append((SHELL_ENV, os.environ[SHELL_ENV]))
    for where in (os.getcwd(), os.path.dirname(_PYTHON_DIR)):
        candidates.append(("build tree", os.path.join(where, "build", "bundle")))
    tried = []
    for source, path in candidates:
        if os.path.isdir(path):
            path = os.path.join(path, SHELL_NAME)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.abspath(path)
        tried.append("%s (%s)" % (path, source))
        if source != "build tree":
            # An explicit choice that does not exist is an error, not a hint to look on.
            break
    raise ShellNotFound("cannot find the shell program %s; tried: %s. Give --shell PATH or "
                        "set %s." % (SHELL_NAME, ", ".join(tried), SHELL_ENV))


def shell_command(shell, address, debug=False):
    return [shell] + (["--debug"] if debug else []) + [address]


async def serve(main, address, ready=None):
    """Serves sessions of ``main`` on ``address`` until cancelled."""
    server = Server(main)
    await server.listen(address)
    print("Listening on %s" % server.address, flush=True)
    if ready is not None:
        ready(server)
    try:
        await asyncio.Event().wait()
    finally:
        await server.close()


def app(main, address=None, shell=None, debug=False):
    """Runs the application ``main(page)``; see the module's description."""
    address = address or os.environ.get("ZORV_SERVER_UDS_PATH")
    if address:
        try:
            asyncio.run(serve(main, address))
        except KeyboardInterrupt:
            pass
        return 0
    return sys.exit(_serve_with_shell(main, shell, debug))


def _serve_with_shell(main, shell_option, debug):
    shell = find_shell(shell_option)
    directory = tempfile.mkdtemp(prefix="zorv-")
    address = os.path.join(directory, "page.sock")

    async def go():
        proc = None

        def started(_server):
            nonlocal proc
            proc = subprocess.Popen(shell_command(shell, address, debug))

        task = asyncio.get_running_loop().create_task(serve(main, address, started))
        try:
            while proc is None or proc.poll() is None:
                if task.done():
                    task.result()
                await asyncio.sleep(0.1)
            return exit_code(proc.returncode)
        finally:
            task.cancel()
            _stop(proc)

    try:
        return asyncio.run(go())
    except KeyboardInterrupt:
        return 130
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def exit_code(returncode):
    """A child's return code as a shell would report it (a signal N as 128 + N)."""
    return returncode if returncode >= 0 else 128 - returncode


def _stop(proc, grace=5):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def _watched_files(root):
    found = {}
    for base, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "__pycache__"]
        for name in files:
            if name.endswith(".py"):
                path = os.path.join(base, name)
                try:
                    found[path] = os.stat(path).st_mtime_ns
                except OSError:
                    pass
    return found


def run_app(path, shell=None, reload=False, debug=False, poll=0.25, log=print):
    """``python3 -m zorv run``: returns the exit code to end with."""
    path = os.path.abspath(path)
    if os.path.isdir(path):
        path = os.path.join(path, "main.py")
    if not os.path.isfile(path):
        raise FileNotFoundError("no such application: " + path)
    shell = find_shell(shell)
    root = os.path.dirname(path)
    directory = tempfile.mkdtemp(prefix="zorv-")
    address = os.path.join(directory, "page.sock")
    env = dict(os.environ)
    env["ZORV_SERVER_UDS_PATH"] = address
    env["PYTHONPATH"] = os.pathsep.join(
        p for p in (_PYTHON_DIR, env.get("PYTHONPATH")) if p)
    env.setdefault("PYTHONUNBUFFERED", "1")

    def start_program():
        return subprocess.Popen([sys.executable, "-m", "zorv.child", path], cwd=root, env=env)

    stopping = []

    def on_signal(signum, _frame):
        stopping.append(signum)

    previous = {s: signal.signal(s, on_signal) for s in (signal.SIGINT, signal.SIGTERM)}
    program = start_program()
    shell_proc = subprocess.Popen(shell_command(shell, address, debug))
    files = _watched_files(root) if reload else {}
    try:
        while not stopping:
            if shell_proc.poll() is not None:
                return exit_code(shell_proc.returncode)
            if program.poll() is not None and not reload:
                return exit_code(program.returncode)
            if reload:
                now = _watched_files(root)
                if now != files:
                    changed = sorted(p for p in set(now) | set(files)
                                     if now.get(p) != files.get(p))
                    files = now
                    log("Reloading: %s changed" % ", ".join(
                        os.path.relpath(p, root) for p in changed), flush=True)
                    _stop(program)
                    program = start_program()
            time.sleep(poll)
        return 128 + stopping[0]
    finally:
        for signum, handler in previous.items():
            signal.signal(signum, handler)
        _stop(program)
        _stop(shell_proc)
        shutil.rmtree(directory, ignore_errors=True)
