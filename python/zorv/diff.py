"""Serialising controls and diffing them against what the client last received.

Every sent control keeps ``_sent``: a snapshot of its properties as the client has them, where
child controls are kept by identity and plain lists and dicts are copied. A dirty control is
compared with its snapshot and the difference becomes one patch for that control's id:

* a changed scalar, a new child control or a value of another kind: ``replace``;
* a plain dict: merged key by key (``replace`` per changed key, ``remove`` for dropped keys);
* a list holding controls: matched by identity, then by ``key``; unmatched old items are
  removed, new ones added, and kept ones that changed place are moved;
* any other list: replaced whole.

Operations on a control's nested containers come before the list operations that would shift
the positions in their paths, so each path is valid when the client applies it.
"""

from .control import Control, ObservedDict, ObservedList

MISSING = object()

OP_REPLACE, OP_ADD, OP_REMOVE, OP_MOVE = 0, 1, 2, 3


def snapshot(value):
    if isinstance(value, Control):
        return value
    if isinstance(value, list):
        return [snapshot(v) for v in value]
    if isinstance(value, dict):
        return {k: snapshot(v) for k, v in value.items()}
    return value


def same_scalar(a, b):
    # 1, 1.0 and True are equal in Python but not on the wire.
    return type(a) is type(b) and a == b


def same_value(old, new):
    """Deep equality of a snapshot and a current value, controls by identity."""
    if isinstance(new, Control) or isinstance(old, Control):
        return old is new
    if isinstance(new, list):
        return (isinstance(old, list) and len(old) == len(new)
                and all(same_value(o, n) for o, n in zip(old, new)))
    if isinstance(new, dict):
        return (isinstance(old, dict) and len(old) == len(new)
                and all(k in old and same_value(old[k], v) for k, v in new.items()))
    return same_scalar(old, new)


class TreeIndex:
    """The tree index of one patch: node numbers for the paths that operations use."""

    def __init__(self):
        self.root = [0]
        self._nodes = {(): self.root}
        self._next = 1

    def node(self, path):
        path = tuple(path)
        node = self._nodes.get(path)
        if node is not None:
            return node[0]
        parent = self._nodes[()]
        for depth in range(1, len(path) + 1):
            sub = path[:depth]
            node = self._nodes.get(sub)
            if node is None:
                node = [self._next]
                self._next += 1
                if len(parent) < 2:
                    parent.append({})
                parent[1][sub[-1]] = node
                self._nodes[sub] = node
            parent = node
        return parent[0]


class Serializer:
    """Turns controls into wire maps for one session, giving ids and taking snapshots."""

    def __init__(self, session):
        self.session = session

    def attach(self, control, parent):
        # Straight into the instance dict: this runs once per control of a first send.
        state = control.__dict__
        session = self.session
        if state["_session"] is not session or state["_id"] is None:
            state["_id"] = session._new_id(control)
            state["_session"] = session
        state["_parent"] = parent
        session._index[state["_id"]] = control

    def full(self, control, parent):
        """The complete wire map of ``control`` (and every control below it)."""
        self.attach(control, parent)
        data = {"_c": control._type, "_i": control._id}
        sent = {}
        for key, value in control._props.items():
            if value is None or _empty_list(value):
                continue
            data[key] = self.value(value, control)
            sent[key] = snapshot(value)
        state = control.__dict__
        state["_sent"] = sent
        state["_dirty"] = False
        return data

    def changed(self, control, parent):
        """The wire map of what differs from ``control``'s snapshot (used where the client
        merges maps: the registration's page and window)."""
        self.attach(control, parent)
        sent = control._sent if control._sent is not None else {}
        data = {}
        for key, value in control._props.items():
            if value is None or (_empty_list(value) and key not in sent):
                continue
            if key in sent and same_value(sent[key], value):
                continue
            data[key] = self.value(value, control)
            sent[key] = snapshot(value)
        control._sent = sent
        control._dirty = False
        return data

    def value(self, value, owner):
        if isinstance(value, Control):
            return self.full(value, owner)
        if isinstance(value, list):
            return [self.value(v, owner) for v in value]
        if isinstance(value, dict):
            return {k: self.value(v, owner) for k, v in value.items()}
        return value


class Differ:
    """Builds the patch of one dirty control."""

    def __init__(self, serializer, control):
        self.ser = serializer
        self.control = control
        self.index = TreeIndex()
        self.ops = []

    def run(self):
        control = self.control
        self._props(control, ())
        control._dirty = False
        if not self.ops:
            return None
        return [self.index.root] + self.ops

    def _props(self, control, path):
        """Diffs ``control``'s properties with its snapshot; ``path`` leads to the control."""
        sent = control._sent
        props = control._props
        for key, value in props.items():
            old = sent.get(key, MISSING)
            if value is None:
                if old is not MISSING:
                    self._replace(path, key, None)
                    del sent[key]
                continue
            if old is MISSING and _empty_list(value):
                continue  # an empty child list reads the same as none
            if old is value:
                continue
            self._value(control, path, key, old, value)
            sent[key] = snapshot(value)
        for key in [k for k in sent if k not in props]:
            self._replace(path, key, None)
            del sent[key]

    def _replace(self, path, key, value):
        self.ops.append([OP_REPLACE, self.index.node(path), key, value])

    def _value(self, owner, path, key, old, new):
        if isinstance(new, Control):
            if old is not new:
                self._replace(path, key, self.ser.full(new, owner))
            return
        if isinstance(new, list) and isinstance(old, list):
            if _holds_controls(old) or _holds_controls(new):
                self._list(owner, path + (key,), old, new)
            elif not same_value(old, new):
                self._replace(path, key, self.ser.value(new, owner))
            return
        if isinstance(new, dict) and isinstance(old, dict):
            sub = path + (key,)
            for k, v in new.items():
                o = old.get(k, MISSING)
                if o is not MISSING and same_value(o, v):
                    continue
                self._value(owner, sub, k, o, v)
            for k in old:
                if k not in new:
                    self.ops.append([OP_REMOVE, self.index.node(sub), k])
            return
        if old is MISSING or not same_value(old, new):
            self._replace(path, key, self.ser.value(new, owner))

    def _list(self, owner, path, old, new):
        # 1. Match new items to old ones: by identity, then controls by key and type.
        old_pos = {}
        for i, item in enumerate(old):
            old_pos.setdefault(id(item), i)
        matched_old = {}  # old index -> new index
        token = [None] * len(new)  # new index -> old index, or None for a new item
        unmatched_new = []
        for j, item in enumerate(new):
            i = old_pos.get(id(item))
            if i is not None and i not in matched_old and (
                    isinstance(item, Control) or same_value(old[i], item)):
                matched_old[i] = j
                token[j] = i
            else:
                unmatched_new.append(j)
        if unmatched_new:
            by_key = {}
            for i, item in enumerate(old):
                if i in matched_old or not isinstance(item, Control):
                    continue
                k = item._props.get("key")
                if k is not None:
                    by_key.setdefault((item._type, _hashable(k)), []).append(i)
            for j in unmatched_new:
                item = new[j]
                if isinstance(item, Control):
                    k = item._props.get("key")
                    if k is None:
                        continue
                    candidates = by_key.get((item._type, _hashable(k)))
                    if candidates:
                        i = candidates.pop(0)
                        self._adopt(old[i], item, owner, path + (i,))
                        matched_old[i] = j
                        token[j] = i
                elif not isinstance(item, (list, dict)):
                    for i, o in enumerate(old):
                        if i not in matched_old and not isinstance(o, Control) \
                                and same_value(o, item):
                            matched_old[i] = j
                            token[j] = i
                            break
        node = self.index.node(path)
        # 2. Remove what is gone, from the end so that earlier positions hold.
        for i in range(len(old) - 1, -1, -1):
            if i not in matched_old:
                self.ops.append([OP_REMOVE, node, i])
                gone = old[i]
                if isinstance(gone, Control) and gone._parent is owner:
                    gone._parent = None
        # 3. Move kept items that are out of order: all but the longest run already in
        #    order, each once, to just after the item that precedes it in the new order.
        order = [i for i in token if i is not None]
        steady = set(_longest_increasing(order))
        work = sorted(matched_old)
        for k, i in enumerate(order):
            if i in steady:
                continue
            at = work.index(i)
            work.pop(at)
            to = work.index(order[k - 1]) + 1 if k else 0
            work.insert(to, i)
            if at != to:
                self.ops.append([OP_MOVE, node, at, node, to])
        # 4. Add the new items at their places, from the front.
        for j, item in enumerate(new):
            if token[j] is None:
                self.ops.append([OP_ADD, node, j, self.ser.value(item, owner)])
            elif isinstance(item, Control):
                item._parent = owner

    def _adopt(self, old, new, owner, path):
        """``new`` takes the place (and id) of ``old``, which has the same key and type: the
        client keeps its control and gets only the differences."""
        new._id = old._id
        new._session = old._session
        new._parent = owner
        new._sent = old._sent if old._sent is not None else {}
        self.ser.session._index[new._id] = new
        # The old object gives up its id: if it shows up again, it is a new control.
        old_state = old.__dict__
        old_state.update(_parent=None, _sent=None, _id=None, _session=None, _dirty=False)
        self._props(new, path)
        new._dirty = False
        # Children carried over from the old object now hang below the new one.
        for child in new._children():
            if child._session is new._session and child._sent is not None:
                child._parent = new


def _longest_increasing(values):
    """The longest strictly increasing subsequence of ``values`` (patience sorting)."""
    tails = []  # index into values of the smallest tail of each run length
    previous = [None] * len(values)
    for k, v in enumerate(values):
        lo, hi = 0, len(tails)
        while lo < hi:
            mid = (lo + hi) // 2
            if values[tails[mid]] < v:
                lo = mid + 1
            else:
                hi = mid
        previous[k] = tails[lo - 1] if lo else None
        if lo == len(tails):
            tails.append(k)
        else:
            tails[lo] = k
    run = []
    k = tails[-1] if tails else None
    while k is not None:
        run.append(values[k])
        k = previous[k]
    return run[::-1]


def _empty_list(value):
    return isinstance(value, list) and not value


def _holds_controls(items):
    return any(isinstance(v, Control) for v in items)


def _hashable(value):
    if isinstance(value, (list, ObservedList)):
        return tuple(_hashable(v) for v in value)
    if isinstance(value, (dict, ObservedDict)):
        return tuple(sorted((k, _hashable(v)) for k, v in value.items()))
    return value
