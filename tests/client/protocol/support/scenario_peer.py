"""The Python side of the channel tests: one session that exercises every message kind.

Usage: scenario_peer.py uds PATH | tcp | ws
Prints "LISTENING <address>" when ready. For the one client that connects:
  registerClient  -> reply with a page patch holding every value kind (ext types, a big binary,
                     ordered maps); then send patchControl, pythonOutput (stdout and stderr)
                     and invokeControlMethod "echo"
  invoke reply    -> pythonOutput "result: " + description of the result as Python saw it
  controlEvent    -> pythonOutput "event: " + description
  updateControl   -> pythonOutput "update: " + description
and, once both the result and the update were answered, sessionCrashed and close.
The descriptions name Python types, so the client can check what its values became here.
"""

import asyncio
import datetime
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "python"))

from zorv_peer import Action, PeerServer, op_replace, patch  # noqa: E402

UTC = datetime.timezone.utc
BLOB = bytes(range(256)) * 1000  # past libsoup's default 128 KiB frame limit


def describe(value):
    if isinstance(value, dict):
        return "{" + ", ".join("%s: %s" % (k, describe(v)) for k, v in value.items()) + "}"
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(describe(v) for v in value) + "]"
    if isinstance(value, datetime.datetime):
        zone = "utc" if value.utcoffset() == datetime.timedelta(0) else "offset"
        return "datetime(%s, %s)" % (value.astimezone(UTC).isoformat(), zone)
    if isinstance(value, datetime.time):
        return "time(%d:%d)" % (value.hour, value.minute)
    if isinstance(value, datetime.timedelta):
        return "timedelta(%d)" % (value // datetime.timedelta(microseconds=1))
    if isinstance(value, bytes):
        return "bytes(%d)" % len(value)
    if value is None:
        return "None"
    return "%s(%r)" % (type(value).__name__, value)


def page_patch(conn, body):
    return {
        "received": describe(body["page"]),
        "page_name": body["page_name"],
        "z": 1,
        "a": datetime.datetime(2024, 5, 6, 7, 8, 9, 123456, tzinfo=UTC),
        "t": datetime.time(9, 5),
        "d": datetime.timedelta(seconds=1.5),
        "blob": BLOB,
        "nested": {"y": [1, 2.5, None, True, -7, 2 ** 40], "x": "h\u00e9llo"},
    }


async def main():
    mode = sys.argv[1]
    done = asyncio.Event()
    result_sent = asyncio.Event()
    update_handled = asyncio.Event()

    async def on_message(conn, action, body):
        if action == Action.REGISTER_CLIENT:
            # The reply goes out right after this hook; the rest follows it.
            async def after_registration():
                await conn.registered.wait()
                await conn.send_patch(1, patch([0], op_replace(0, "title", "patched")))
                await conn.python_output("out line")
                await conn.python_output("err line", is_stderr=True)
                args = {"when": datetime.datetime(2001, 2, 3, 4, 5, 6, tzinfo=UTC),
                        "k2": datetime.time(23, 59), "k1": datetime.timedelta(microseconds=-5)}
                result = await conn.invoke_method(1, "echo", args, timeout=5, call_id="call-7")
                await conn.python_output("result: " + describe(result))
                result_sent.set()
                await update_handled.wait()
                await conn.session_crashed("bye")
                await conn.close()
                done.set()
            asyncio.ensure_future(after_registration())
        elif action == Action.CONTROL_EVENT:
            await conn.python_output("event: " + describe(body))
        elif action == Action.UPDATE_CONTROL:
            await conn.python_output("update: " + describe(body))
            update_handled.set()

    server = PeerServer(page_patch, on_message)
    if mode == "uds":
        address = await server.listen_uds(sys.argv[2])
    elif mode == "tcp":
        address = "%s:%d" % tuple(await server.listen_tcp("127.0.0.1", 0))
    else:
        address = "%s:%d" % tuple(await server.listen_ws("127.0.0.1", 0))
    print("LISTENING " + address, flush=True)
    try:
        await asyncio.wait_for(done.wait(), 60)
    finally:
        await server.close()


if __name__ == "__main__":
    asyncio.run(main())
