"""The server over real sockets: each registration gets its own page and call of main."""

import asyncio
import os

import pytest

import zorv
from zorv.server import Server
from zorv_peer import codec

try:
    import websockets
except ImportError:  # the WebSocket transport is optional
    websockets = None


def counter_main(calls):
    def main(page):
        calls.append(page)
        count = zorv.Text(value="0")

        def add(e):
            count.value = str(int(count.value) + 1)
            page.update()
        page.add(count, zorv.Button(content="Add", on_click=add))
    return main


class StreamClient:
    def __init__(self, reader, writer):
        self.reader, self.writer = reader, writer
        self.decoder = codec.StreamDecoder()

    @classmethod
    async def open(cls, address):
        if address.startswith("tcp://"):
            host, _, port = address[6:].rpartition(":")
            return cls(*await asyncio.open_connection(host, int(port)))
        return cls(*await asyncio.open_unix_connection(address))

    async def send(self, action, body):
        self.writer.write(codec.pack([action, body]))
        await self.writer.drain()

    async def receive(self):
        while True:
            for message in self.decoder:
                return message
            data = await asyncio.wait_for(self.reader.read(65536), 10)
            assert data, "connection closed"
            self.decoder.feed(data)

    async def close(self):
        self.writer.close()


class WebSocketClient:
    def __init__(self, ws):
        self.ws = ws

    @classmethod
    async def open(cls, address):
        return cls(await websockets.connect(address.replace("http://", "ws://")))

    async def send(self, action, body):
        await self.ws.send(codec.pack([action, body]))

    async def receive(self):
        return codec.unpack(await asyncio.wait_for(self.ws.recv(), 10))

    async def close(self):
        await self.ws.close()


TRANSPORTS = [("uds", StreamClient), ("tcp://127.0.0.1:0", StreamClient)]
if websockets is not None:
    TRANSPORTS.append(("ws://127.0.0.1:0", WebSocketClient))


@pytest.mark.parametrize("address, client_class", TRANSPORTS, ids=[t[0][:3] for t in TRANSPORTS])
def test_each_registration_gets_a_fresh_page(tmp_path, address, client_class):
    if address == "uds":
        address = os.path.join(str(tmp_path), "page.sock")

    async def go():
        calls = []
        server = Server(counter_main(calls))
        where = await server.listen(address)
        try:
            for attempt in range(2):
                client = await client_class.open(where)
                await client.send(1, {"session_id": None, "page_name": "", "page": {}})
                action, body = await client.receive()
                assert action == 1 and body["error"] is None
                text, button = body["page_patch"]["views"][0]["controls"]
                await client.send(3, {"target": button["_i"], "name": "click", "data": None})
                action, body = await client.receive()
                assert (action, body["id"], body["patch"][1:]) == (
                    2, text["_i"], [[0, 0, "value", "1"]])
                await client.close()
        finally:
            await server.close()
        return calls

    calls = asyncio.run(go())
    assert len(calls) == 2 and calls[0] is not calls[1]
