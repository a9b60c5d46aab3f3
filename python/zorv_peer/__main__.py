"""Serves a small demo page: ``python3 -m zorv_peer [--uds PATH | --tcp HOST:PORT | --ws HOST:PORT]``.

Prints ``LISTENING <address>`` once it accepts connections, then one line per message from
the client. A click on the button bumps the counter text.
"""

import argparse
import asyncio
import sys

from . import Action, PeerServer, control, op_replace, patch


def _page(conn, body):
    return {
        "title": "Zorv peer",
        "controls": [
            control("Text", 10, value="Clicks: 0"),
            control("ElevatedButton", 11, text="Click me", on_click=True),
        ],
    }


async def _serve(args):
    clicks = 0

    async def on_message(conn, action, body):
        nonlocal clicks
        print("%s %r" % (action.name, body), flush=True)
        if action == Action.CONTROL_EVENT and body.get("target") == 11 and body.get("name") == "click":
            clicks += 1
            # The page's tree index: node 0 is the control patched (id 10).
            await conn.send_patch(10, patch([0], op_replace(0, "value", "Clicks: %d" % clicks)))

    server = PeerServer(_page, on_message)
    if args.tcp:
        host, _, port = args.tcp.rpartition(":")
        address = await server.listen_tcp(host or "127.0.0.1", int(port))
    elif args.ws:
        host, _, port = args.ws.rpartition(":")
        address = await server.listen_ws(host or "127.0.0.1", int(port))
    else:
        address = await server.listen_uds(args.uds)
    print("LISTENING %s" % (address if isinstance(address, str) else "%s:%d" % tuple(address)),
          flush=True)
    while True:
        await server.accept()


def main(argv=None):
    parser = argparse.ArgumentParser(prog="zorv_peer", description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--uds", help="Unix-domain socket path (default: $ZORV_SERVER_UDS_PATH)")
    group.add_argument("--tcp", help="HOST:PORT to listen on (port 0 picks a free one)")
    group.add_argument("--ws", help="HOST:PORT of a WebSocket server with endpoint /ws")
    args = parser.parse_args(argv)
    try:
        asyncio.run(_serve(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
