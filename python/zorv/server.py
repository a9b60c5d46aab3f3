"""Serves sessions: every client that connects and registers gets a fresh page and ``main``.

Byte streams (a Unix-domain socket or TCP) carry MessagePack values back to back; a WebSocket
(only when the ``websockets`` package is installed) carries one value per binary message.
"""

import asyncio
import os
import sys
import traceback

from zorv_peer import codec
from zorv_peer.protocol import Action

from .session import Session


class Server:
    def __init__(self, main):
        self.main = main
        self.sessions = []
        self._servers = []
        self.address = None

    async def listen(self, address):
        """Listens on ``address``: a socket path, "tcp://host:port" or "ws://host:port"."""
        if address.startswith("tcp://"):
            host, _, port = address[len("tcp://"):].rpartition(":")
            server = await asyncio.start_server(self._on_stream, host or "127.0.0.1", int(port))
            self.address = "tcp://%s:%d" % server.sockets[0].getsockname()[:2]
        elif address.startswith(("ws://", "http://")):
            import websockets  # optional: only this transport needs it

            host, _, port = address.split("://", 1)[1].split("/")[0].rpartition(":")
            server = await websockets.serve(self._on_websocket, host or "127.0.0.1", int(port),
                                            max_size=None, compression=None)
            self.address = "http://%s:%d/ws" % next(iter(server.sockets)).getsockname()[:2]
        else:
            if os.path.exists(address):
                os.unlink(address)
            server = await asyncio.start_unix_server(self._on_stream, path=address)
            self.address = address
        self._servers.append(server)
        return self.address

    async def close(self):
        for server in self._servers:
            server.close()
            await server.wait_closed()
        self._servers.clear()

    def _dispatch(self, state, send, message):
        if not isinstance(message, (list, tuple)) or len(message) < 2:
            return
        try:
            action = Action(message[0])
        except ValueError:
            return
        body = message[1] if isinstance(message[1], dict) else {}
        try:
            if action == Action.REGISTER_CLIENT:
                if state.get("session") is not None:
                    state["session"].close()
                session = Session(self.main, send)
                state["session"] = session
                self.sessions.append(session)
                session.start(body)
            elif state.get("session") is not None:
                state["session"].receive(action, body)
        except Exception:  # noqa: BLE001 - one bad message must not end the connection
            traceback.print_exc()
            sys.stderr.flush()

    async def _on_stream(self, reader, writer):
        state = {}

        def send(action, body):
            if not writer.is_closing():
                writer.write(codec.pack([int(action), body]))

        try:
            async for message in codec.read_values(reader):
                self._dispatch(state, send, message)
                await writer.drain()
        except (ConnectionError, asyncio.CancelledError):
            pass
        except Exception:  # noqa: BLE001 - undecodable bytes end this connection only
            traceback.print_exc()
        finally:
            if state.get("session") is not None:
                state["session"].close()
                self.sessions.remove(state["session"])
            writer.close()

    async def _on_websocket(self, websocket, _path=None):
        state = {}
        outbox = asyncio.Queue()

        def send(action, body):
            outbox.put_nowait(codec.pack([int(action), body]))

        async def pump():
            while True:
                await websocket.send(await outbox.get())

        writer = asyncio.get_running_loop().create_task(pump())
        try:
            async for frame in websocket:
                if isinstance(frame, (bytes, bytearray)):
                    self._dispatch(state, send, codec.unpack(frame))
        except Exception:  # noqa: BLE001 - a broken client ends its connection only
            pass
        finally:
            writer.cancel()
            if state.get("session") is not None:
                state["session"].close()
                self.sessions.remove(state["session"])
