"""Hello: the demo application that ships with the shell.

It serves one page (a greeting, a counter and a button) on the socket the shell names in
ZORV_SERVER_UDS_PATH, and counts the button's clicks.
"""

import asyncio

from zorv_peer import Action, PeerServer, control, op_replace, patch

COUNTER_ID = 12
BUTTON_ID = 13


def page(conn, body):
    return {
        "title": "Hello",
        "controls": [
            control("Column", 10, controls=[
                control("Text", 11, value="Hello from Python", size=24),
                control("Text", COUNTER_ID, value="Clicks: 0"),
                control("ElevatedButton", BUTTON_ID, text="Click me", on_click=True),
            ]),
        ],
    }


async def serve():
    clicks = 0

    async def on_message(conn, action, body):
        nonlocal clicks
        if (action == Action.CONTROL_EVENT and body.get("target") == BUTTON_ID
                and body.get("name") == "click"):
            clicks += 1
            await conn.send_patch(COUNTER_ID,
                                  patch([0], op_replace(0, "value", "Clicks: %d" % clicks)))

    server = PeerServer(page, on_message)
    address = await server.listen_uds()
    print("Hello is listening on", address)
    while True:
        await server.accept()


asyncio.run(serve())
