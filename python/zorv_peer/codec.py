"""MessagePack codec of the wire protocol.

Every message is one MessagePack value ``[action, body]``. Besides the standard types the
protocol has three extension types, identical in both directions:

=====  ==================  ====================================================
 ext    Python type          payload (UTF-8 text)
=====  ==================  ====================================================
 1      datetime.datetime   ISO 8601, UTC, ``2024-05-06T07:08:09.000+00:00``
 2      datetime.time       hour and minute, ``"9:5"``
 3      datetime.timedelta  total microseconds, ``"1500000"``
=====  ==================  ====================================================

A naive ``datetime`` is taken as local time, as the UI client does with a date-time text that
has no zone. Other extension types decode to ``None``.
"""

import datetime

import msgpack

EXT_DATETIME = 1
EXT_TIME_OF_DAY = 2
EXT_DURATION = 3


def _format_datetime(value):
    utc = value.astimezone(datetime.timezone.utc)
    text = utc.strftime("%Y-%m-%dT%H:%M:%S")
    if utc.microsecond % 1000 == 0:
        text += ".%03d" % (utc.microsecond // 1000)
    else:
        text += ".%06d" % utc.microsecond
    return text + "+00:00"


def _parse_datetime(text):
    value = datetime.datetime.fromisoformat(text.replace("Z", "+00:00").replace("z", "+00:00"))
    if value.tzinfo is None:
        # No zone: a wall-clock time in the local zone.
        value = value.astimezone()
    return value


def _default(obj):
    if isinstance(obj, datetime.datetime):
        return msgpack.ExtType(EXT_DATETIME, _format_datetime(obj).encode())
    if isinstance(obj, datetime.time):
        return msgpack.ExtType(EXT_TIME_OF_DAY, ("%d:%d" % (obj.hour, obj.minute)).encode())
    if isinstance(obj, datetime.timedelta):
        micros = (obj.days * 86400 + obj.seconds) * 1000000 + obj.microseconds
        return msgpack.ExtType(EXT_DURATION, str(micros).encode())
    if isinstance(obj, (set, frozenset)):
        return list(obj)
    raise TypeError("cannot encode %r" % (obj,))


def _ext_hook(code, data):
    text = bytes(data).decode("utf-8")
    if code == EXT_DATETIME:
        return _parse_datetime(text)
    if code == EXT_TIME_OF_DAY:
        hour, minute = text.split(":")[:2]
        return datetime.time(int(hour), int(minute))
    if code == EXT_DURATION:
        return datetime.timedelta(microseconds=int(text))
    return None


def pack(value):
    """The MessagePack bytes of ``value`` (dicts keep their insertion order)."""
    return msgpack.packb(value, default=_default, use_bin_type=True, datetime=False)


def unpack(data):
    """The value of one complete MessagePack message (a WebSocket frame)."""
    return msgpack.unpackb(data, ext_hook=_ext_hook, raw=False, strict_map_key=False,
                           timestamp=0)


class StreamDecoder:
    """Cuts a byte stream into values: ``feed`` bytes, then iterate over the complete ones."""

    def __init__(self):
        self._unpacker = msgpack.Unpacker(ext_hook=_ext_hook, raw=False, strict_map_key=False,
                                          max_buffer_size=0, timestamp=0)

    def feed(self, data):
        self._unpacker.feed(data)

    def __iter__(self):
        return iter(self._unpacker)


async def read_values(reader, chunk=65536):
    """Yields the values of an asyncio stream as they complete, until the stream ends."""
    decoder = StreamDecoder()
    while True:
        data = await reader.read(chunk)
        if not data:
            return
        decoder.feed(data)
        for value in decoder:
            yield value
