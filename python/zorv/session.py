"""One session: the page of one registered client, its events, write-backs and method calls.

The session is independent of the transport: it sends through ``send(action, body)`` and is
fed every received message with ``receive(action, body)``.
"""

import asyncio
import itertools
import sys
import traceback
import weakref

from zorv_peer.protocol import Action

from .control import ControlEvent, observe
from .diff import Differ, Serializer, snapshot


class MethodError(Exception):
    """The client answered a method call with an error text."""


PAGE_ID = 1
WINDOW_ID = 2


class Session:
    # Seconds that an answer may take to travel back after the client's own wait.
    reply_grace = 1.0

    def __init__(self, main, send):
        from .page import Page  # the page module builds on this one

        self._main = main
        self._send = send
        self._ids = itertools.count(3)
        self._index = weakref.WeakValueDictionary()
        self._dirty = []
        self._calls = {}
        self._call_ids = itertools.count(1)
        self._tasks = set()
        self._serializer = Serializer(self)
        self.registered = False  # the registration reply went out
        self.closed = False
        self.session_id = "s%d" % id(self)
        self.page = Page(self)

    # -- ids ----------------------------------------------------------------------------------

    def _new_id(self, control):
        if control is self.page:
            return PAGE_ID
        if control is self.page.window:
            return WINDOW_ID
        return next(self._ids)

    def control(self, control_id):
        """The live control with that id, or None."""
        return self._index.get(control_id)

    # -- start --------------------------------------------------------------------------------

    def start(self, register_body):
        """Handles the client's registration: takes over the page's reported properties, runs
        ``main(page)`` and sends the page (at the first ``update()`` or when main is done)."""
        page = self.page
        reported = dict((register_body or {}).get("page") or {})
        window = reported.pop("window", None)
        self._write_back(page, reported)
        if isinstance(window, dict):
            self._write_back(page.window, window)
        try:
            result = self._main(page)
        except Exception:  # noqa: BLE001 - the application's failure is reported, not fatal
            self._crashed()
            return
        if asyncio.iscoroutine(result):
            task = self._spawn(result)
            task.add_done_callback(self._main_done)
            # An async main that waits before its first update still shows its page: the
            # reply goes out once main's first step has run.
            asyncio.get_running_loop().call_soon(self._ensure_registered)
        else:
            self._ensure_registered()

    def _main_done(self, task):
        if task.cancelled():
            return
        error = task.exception()
        self._ensure_registered()
        if error is not None and not self.closed:
            # The traceback is printed by the task's own callback.
            self._send(Action.SESSION_CRASHED, {"message": "%s: %s" % (
                type(error).__name__, error)})

    def _ensure_registered(self):
        if self.registered or self.closed:
            return
        self.registered = True
        ser = self._serializer
        page = self.page
        window = page.window
        # The client created the page and its window; both get only what differs.
        if page._sent is None:
            page._sent = {}
        page._sent["window"] = window
        page_patch = ser.changed(page, None)
        window_map = {"_c": window.type, "_i": None}
        window_map.update(ser.changed(window, page))
        window_map["_i"] = window.id
        page_patch["window"] = window_map
        for control in self._dirty:
            # Everything on the page was just sent whole.
            if control._sent is not None and self._attached(control):
                control._dirty = False
        self._dirty = [c for c in self._dirty if c._dirty]
        self._send(Action.REGISTER_CLIENT,
                   {"session_id": self.session_id, "page_patch": page_patch, "error": None})

    def _crashed(self):
        text = traceback.format_exc()
        print(text, file=sys.stderr, end="", flush=True)
        if not self.closed:
            message = text.strip().splitlines()[-1] if text.strip() else "error"
            self._ensure_registered()
            self._send(Action.SESSION_CRASHED, {"message": message})

    # -- updates ------------------------------------------------------------------------------

    def update(self, root=None):
        """Sends the changes below ``root`` (the whole page when None): one patch per changed
        control."""
        if self.closed:
            return
        if not self.registered:
            self._ensure_registered()
            if root is None or root is self.page:
                return
        pending = self._dirty
        if not pending:
            return
        keep = []
        for control in pending:
            if not control._dirty:
                continue
            if control._sent is None:
                # Not sent yet: it goes out whole with its parent.
                keep.append(control)
                continue
            if root is not None and root is not self.page and not _below(control, root):
                keep.append(control)
                continue
            if not self._attached(control):
                # Off the page: if it comes back, it is sent whole.
                control._dirty = False
                continue
            patch = Differ(self._serializer, control).run()
            if patch is not None:
                self._send(Action.PATCH_CONTROL, {"id": control._id, "patch": patch})
        self._dirty = [c for c in keep if c._dirty]

    def _attached(self, control):
        page = self.page
        seen = 0
        while control is not None:
            if control is page:
                return True
            control = control._parent
            seen += 1
            if seen > 100000:
                return False
        return False

    # -- incoming -----------------------------------------------------------------------------

    def receive(self, action, body):
        """Handles one message from the client."""
        if action == Action.UPDATE_CONTROL:
            control = self._index.get(body.get("id"))
            if control is not None and isinstance(body.get("props"), dict):
                self._write_back(control, body["props"])
        elif action == Action.CONTROL_EVENT:
            self._event(body.get("target"), body.get("name"), body.get("data"))
        elif action == Action.INVOKE_CONTROL_METHOD:
            reply = self._calls.pop(body.get("call_id"), None)
            if reply is not None and not reply.done():
                if body.get("error"):
                    reply.set_exception(MethodError(body["error"]))
                else:
                    reply.set_result(body.get("result"))

    def _write_back(self, control, props):
        # The client already shows these values: they change the object and its snapshot,
        # so that they are never sent back.
        if control._sent is None:
            control._sent = {}
        for key, value in props.items():
            if not isinstance(key, str) or key.startswith("_"):
                continue
            control._props[key] = observe(value, control)
            control._sent[key] = snapshot(value)

    def _event(self, target, name, data):
        control = self._index.get(target)
        if control is None or not isinstance(name, str):
            return
        handler = control._handlers.get("on_" + name)
        if handler is None:
            return
        self.run_handler(handler, ControlEvent(control, name, data))

    def run_handler(self, handler, *args):
        """Calls an event handler; a failure is printed with its traceback and the
        application goes on. Coroutine handlers run as tasks."""
        try:
            result = handler(*args)
        except Exception:  # noqa: BLE001
            traceback.print_exc()
            sys.stderr.flush()
            return
        if asyncio.iscoroutine(result):
            self._spawn(result, report=True)

    def _spawn(self, coro, report=False):
        task = asyncio.get_running_loop().create_task(coro)
        self._tasks.add(task)

        def done(t):
            self._tasks.discard(t)
            if t.cancelled():
                return
            error = t.exception()
            if error is not None:
                traceback.print_exception(type(error), error, error.__traceback__)
                sys.stderr.flush()
        task.add_done_callback(done)
        return task

    # -- methods ------------------------------------------------------------------------------

    async def invoke(self, control, name, args, timeout):
        if control._sent is None or control._session is not self:
            raise RuntimeError("%s has not been sent yet: call update() first"
                               % control._describe())
        self._ensure_registered()
        call_id = "c%d" % next(self._call_ids)
        reply = asyncio.get_running_loop().create_future()
        self._calls[call_id] = reply
        body = {"control_id": control._id, "call_id": call_id, "name": name, "args": args}
        if timeout is not None:
            body["timeout"] = int(timeout) if float(timeout).is_integer() else timeout
        self._send(Action.INVOKE_CONTROL_METHOD, body)
        try:
            # The client waits up to `timeout` for the control's handler; the answer itself
            # gets a little longer to travel back.
            wait = None if timeout is None else timeout + self.reply_grace
            return await asyncio.wait_for(asyncio.shield(reply), wait)
        except asyncio.TimeoutError:
            raise asyncio.TimeoutError("%s.%s: no answer within %s s"
                                       % (control._describe(), name, timeout)) from None
        finally:
            self._calls.pop(call_id, None)

    def close(self):
        """The connection ended: pending method calls fail and updates are dropped."""
        self.closed = True
        for reply in self._calls.values():
            if not reply.done():
                reply.set_exception(ConnectionError("connection closed"))
        self._calls.clear()


def _below(control, root):
    while control is not None:
        if control is root:
            return True
        control = control._parent
    return False


__all__ = ["MethodError", "Session"]
