"""The Python side of a session: a server that the UI client connects to.

Transports: a Unix-domain stream socket (the normal case; the path defaults to the
``ZORV_SERVER_UDS_PATH`` environment variable), TCP, or WebSocket (endpoint path ``ws``; needs
the optional ``websockets`` package). Byte streams carry MessagePack values back to back; a
WebSocket carries one value per binary message.

Typical use::

    async def page(conn, request):          # answers registerClient
        return {"controls": [control("Text", 3, value="Hello")]}

    server = PeerServer(page)
    await server.listen_uds()
    conn = await server.accept()
    await conn.registered.wait()
    await conn.send_patch(3, patch([0], op_replace(0, "value", "Bye")))
    result = await conn.invoke_method(3, "focus", {}, timeout=10)
"""

import asyncio
import itertools
import os

from . import codec
from .protocol import Action


class MethodError(Exception):
    """The client answered a method call with an error text."""


class PeerConnection:
    """One connected client.

    Incoming messages other than method replies land in ``messages`` as ``(Action, body)``;
    ``on_message`` (if set) sees them first. ``registerClient`` is answered automatically with
    the server's page patch, after which ``registered`` is set.
    """

    def __init__(self, server, send_bytes, close):
        self._server = server
        self._send_bytes = send_bytes
        self._close = close
        self._calls = {}
        self._call_ids = itertools.count(1)
        self.messages = asyncio.Queue()
        self.registered = asyncio.Event()
        self.closed = asyncio.Event()
        self.page_name = None
        self.page = None
        self.session_id = "session-%d" % id(self)

    async def send(self, action, body):
        await self._send_bytes(codec.pack([int(action), body]))

    async def send_patch(self, control_id, patch):
        await self.send(Action.PATCH_CONTROL, {"id": control_id, "patch": patch})

    async def python_output(self, text, is_stderr=False):
        await self.send(Action.PYTHON_OUTPUT, {"text": text, "is_stderr": is_stderr})

    async def session_crashed(self, message):
        await self.send(Action.SESSION_CRASHED, {"message": message})

    async def invoke_method(self, control_id, name, args=None, timeout=10, call_id=None):
        """Calls a method of a control on the client and returns its result.

        Raises MethodError with the client's error text. ``timeout`` (seconds) is how long the
        client waits for the control to get a method handler; the reply itself is awaited as
        long as the connection lives.
        """
        call_id = call_id or "call-%d" % next(self._call_ids)
        reply = asyncio.get_running_loop().create_future()
        self._calls[call_id] = reply
        body = {"control_id": control_id, "call_id": call_id, "name": name, "args": args}
        if timeout is not None:
            body["timeout"] = timeout
        try:
            await self.send(Action.INVOKE_CONTROL_METHOD, body)
            return await reply
        finally:
            self._calls.pop(call_id, None)

    async def receive(self, timeout=None):
        """The next ``(Action, body)`` from the client."""
        return await asyncio.wait_for(self.messages.get(), timeout)

    async def close(self):
        await self._close()

    async def _dispatch(self, message):
        if not isinstance(message, (list, tuple)) or len(message) < 2:
            raise ValueError("not a message: %r" % (message,))
        action, body = Action(message[0]), message[1]
        if action == Action.INVOKE_CONTROL_METHOD and body.get("call_id") in self._calls:
            reply = self._calls[body["call_id"]]
            if not reply.done():
                if body.get("error"):
                    reply.set_exception(MethodError(body["error"]))
                else:
                    reply.set_result(body.get("result"))
            return
        if self._server.on_message is not None:
            await _maybe_await(self._server.on_message(self, action, body))
        if action == Action.REGISTER_CLIENT:
            self.page_name = body.get("page_name")
            self.page = body.get("page")
            page_patch = await _maybe_await(self._server.page(self, body))
            await self.send(Action.REGISTER_CLIENT, {
                "session_id": self.session_id,
                "page_patch": page_patch or {},
                "error": None,
            })
            self.registered.set()
        await self.messages.put((action, body))

    def _lost(self):
        self.closed.set()
        for reply in self._calls.values():
            if not reply.done():
                reply.set_exception(ConnectionError("connection closed"))


async def _maybe_await(value):
    if asyncio.iscoroutine(value) or isinstance(value, asyncio.Future):
        return await value
    return value


class PeerServer:
    """Accepts UI clients. ``page(conn, register_body)`` returns the page patch (a dict, maybe
    from a coroutine); ``on_message(conn, action, body)`` optionally sees every message."""

    def __init__(self, page=None, on_message=None):
        self.page = page or (lambda conn, body: {})
        self.on_message = on_message
        self.connections = asyncio.Queue()
        self._servers = []
        self.address = None

    async def accept(self, timeout=None):
        """The next client that connected."""
        return await asyncio.wait_for(self.connections.get(), timeout)

    async def listen_uds(self, path=None):
        path = path or os.environ.get("ZORV_SERVER_UDS_PATH")
        if not path:
            raise ValueError("no socket path given and ZORV_SERVER_UDS_PATH is not set")
        if os.path.exists(path):
            os.unlink(path)
        server = await asyncio.start_unix_server(self._on_stream, path=path)
        self._servers.append(server)
        self.address = path
        return path

    async def listen_tcp(self, host="127.0.0.1", port=0):
        server = await asyncio.start_server(self._on_stream, host=host, port=port)
        self._servers.append(server)
        self.address = server.sockets[0].getsockname()[:2]
        return self.address

    async def listen_ws(self, host="127.0.0.1", port=0, path="ws"):
        import websockets  # optional: only this transport needs it

        endpoint = "/" + path.strip("/")

        async def reject_other_paths(request_path, _headers):
            if request_path.split("?")[0].rstrip("/") != endpoint:
                return (404, [], b"not found\n")
            return None

        server = await websockets.serve(self._on_websocket, host, port, max_size=None,
                                        process_request=reject_other_paths, compression=None)
        self._servers.append(server)
        self.address = next(iter(server.sockets)).getsockname()[:2]
        return self.address

    async def close(self):
        for server in self._servers:
            server.close()
            await server.wait_closed()
        self._servers.clear()

    async def _on_stream(self, reader, writer):
        async def send_bytes(data):
            writer.write(data)
            await writer.drain()

        async def close():
            writer.close()
            try:
                await writer.wait_closed()
            except ConnectionError:
                pass

        conn = PeerConnection(self, send_bytes, close)
        await self.connections.put(conn)
        try:
            async for message in codec.read_values(reader):
                await conn._dispatch(message)
        except (ConnectionError, asyncio.CancelledError):
            pass
        finally:
            conn._lost()
            writer.close()

    async def _on_websocket(self, websocket, _path=None):
        async def send_bytes(data):
            await websocket.send(data)

        async def close():
            await websocket.close()

        conn = PeerConnection(self, send_bytes, close)
        await self.connections.put(conn)
        try:
            async for frame in websocket:
                if isinstance(frame, str):
                    continue  # the protocol is binary only
                await conn._dispatch(codec.unpack(frame))
        except Exception:  # noqa: BLE001 - a broken client ends its connection, not the server
            pass
        finally:
            conn._lost()
