"""A stand-in for the UI client's control tree: merges registration patches and applies
patches with the client's rules, so tests can check that what the library sends rebuilds the
page exactly. Controls are dicts with "_c" and "_i"; every one is indexed by id."""

import copy

from zorv_peer.protocol import Action

from zorv.control import Control


class ClientMirror:
    def __init__(self):
        self.index = {}
        self.page = self._control({"_c": "Page", "_i": 1, "window": {"_c": "Window", "_i": 2}})
        self.sent = []  # (Action, body) in order
        self.patch_count = 0

    # -- what the library sends ---------------------------------------------------------------

    def send(self, action, body):
        body = copy.deepcopy(body)
        self.sent.append((Action(action), body))
        if action == Action.REGISTER_CLIENT:
            self._merge(self.page, body["page_patch"])
        elif action == Action.PATCH_CONTROL:
            self.patch_count += 1
            target = self.index.get(body["id"])
            if target is not None:
                self._apply(target, body["patch"])

    def of(self, action):
        return [body for a, body in self.sent if a == action]

    def clear(self):
        self.sent.clear()

    # -- the client's rules -------------------------------------------------------------------

    def _control(self, data):
        assert "_c" in data, "Missing _c field in data: %r" % (data,)
        control = {}
        self.index[data["_i"]] = control
        for key, value in data.items():
            control[key] = self._transform(value) if key not in ("_c", "_i") else value
        return control

    def _transform(self, value):
        if isinstance(value, dict):
            if "_c" in value:
                return self._control(value)
            return {k: self._transform(v) for k, v in value.items()}
        if isinstance(value, list):
            return [self._transform(v) for v in value]
        return value

    def _merge(self, target, source):
        for key, value in source.items():
            old = target.get(key)
            if isinstance(old, dict) and isinstance(value, dict) and "_c" not in old:
                self._merge(old, value)
            elif (isinstance(old, dict) and "_c" in old and isinstance(value, dict)
                  and value.get("_i") == old["_i"]):
                self._merge(old, value)
            elif key in ("_i", "_c"):
                continue
            else:
                target[key] = self._transform(value)

    def _apply(self, control, patch):
        assert isinstance(patch, list) and len(patch) >= 2, patch
        paths = {}
        stack = [(patch[0], [])]
        while stack:
            node, path = stack.pop()
            paths[node[0]] = path
            if len(node) >= 2 and isinstance(node[1], dict):
                for key, child in node[1].items():
                    stack.append((child, path + [key]))

        def container(number):
            value = control
            for key in paths[number]:
                if isinstance(value, list):
                    value = value[int(key)]
                else:
                    value = value.get(key)
            return value

        for op in patch[1:]:
            code = op[0]
            if code == 0:
                c = container(op[1])
                c[op[2]] = self._transform(op[3])
            elif code == 1:
                c = container(op[1])
                if isinstance(c, list):
                    c.insert(op[2], self._transform(op[3]))
                else:
                    c[op[2]] = self._transform(op[3])
            elif code == 2:
                c = container(op[1])
                if isinstance(c, list):
                    del c[op[2]]
                else:
                    del c[op[2]]
            elif code == 3:
                src, dst = container(op[1]), container(op[3])
                if isinstance(src, list):
                    dst.insert(op[4], src.pop(op[2]))
                else:
                    dst[op[4]] = src.pop(op[2])
            else:
                raise AssertionError("Unknown patch operation: %r" % (code,))


def expected(control):
    """The tree as the client should hold it: every control with its id, unset and None
    properties left out."""
    def value(v):
        if isinstance(v, Control):
            return expected(v)
        if isinstance(v, list):
            return [value(x) for x in v]
        if isinstance(v, dict):
            return {k: value(x) for k, x in v.items()}
        return v
    out = {"_c": control.type, "_i": control.id}
    for key, v in control._props.items():
        if v is not None and v != []:
            out[key] = value(v)
    return out


def held(mirror_control):
    """A mirrored control without the properties whose value is null (the client keeps the key
    with a null value, which reads as unset)."""
    def clean(v):
        if isinstance(v, dict):
            return {k: clean(x) for k, x in v.items()
                    if not ((x is None or x == []) and "_c" in v)}
        if isinstance(v, list):
            return [clean(x) for x in v]
        return v
    return clean(mirror_control)


def start(main, page=None):
    """A session of ``main`` registered by a mirrored client that reports ``page``."""
    from zorv.session import Session

    mirror = ClientMirror()
    reported = dict(page or {"route": "/", "width": 800.0, "height": 600.0})
    mirror._merge(mirror.page, reported)
    session = Session(main, mirror.send)
    session.start({"session_id": None, "page_name": "", "page": reported})
    return session, mirror


def assert_in_step(session, mirror):
    """The mirrored client holds exactly the Python page."""
    assert held(mirror.page) == expected(session.page)
