"""A small peer of the UI client's wire protocol, playing the Python program's side.

Modules: ``codec`` (MessagePack with the date-time, time-of-day and duration extensions),
``protocol`` (actions, control maps, patch operations), ``server`` (Unix-domain socket, TCP
and WebSocket servers and the connection API). Only the standard library and ``msgpack`` are
needed, except for the WebSocket transport, which also needs ``websockets``.
"""

from .codec import pack, unpack, StreamDecoder
from .protocol import (Action, PAGE_ID, control, op_add, op_move, op_remove, op_replace,
                       patch)
from .server import MethodError, PeerConnection, PeerServer

__all__ = [
    "Action", "MethodError", "PAGE_ID", "PeerConnection", "PeerServer", "StreamDecoder",
    "control", "op_add", "op_move", "op_remove", "op_replace", "pack", "patch", "unpack",
]
