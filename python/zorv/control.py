"""The control base class: properties, event handlers, method calls and change tracking.

A control's properties live in ``_props`` under their wire names. Lists and dicts stored there
are wrapped so that changing them in place marks the owning control dirty; ``update()`` then
diffs only the dirty controls against what was last sent (see ``diff``).
"""

# Attributes a control keeps for itself; everything else that is set becomes a wire property.
_OWN = frozenset((
    "_props", "_handlers", "_id", "_session", "_parent", "_sent", "_dirty",
))


class ControlEvent:
    """What an event handler receives: the control, the event name and its data."""

    __slots__ = ("control", "target", "name", "data", "page")

    def __init__(self, control, name, data):
        self.control = control
        self.target = control.id if control is not None else None
        self.name = name
        self.data = data
        self.page = control.page if control is not None else None

    def __repr__(self):
        return "ControlEvent(target=%r, name=%r, data=%r)" % (self.target, self.name, self.data)


class ObservedList(list):
    """A list that tells its owner control when it changes."""

    __slots__ = ("_owner",)

    def __init__(self, items=(), owner=None):
        self._owner = owner
        super().__init__(observe(v, owner) for v in items)

    def _touch(self):
        if self._owner is not None:
            self._owner._mark_dirty()


def _mutator(name, wrap_args):
    base = getattr(list, name)

    def method(self, *args, **kwargs):
        if wrap_args:
            args = tuple(observe(a, self._owner) if i == wrap_args - 1 else a
                         for i, a in enumerate(args))
        result = base(self, *args, **kwargs)
        self._touch()
        return result

    method.__name__ = name
    return method


for _name, _wrap in (("append", 1), ("insert", 2), ("pop", 0), ("remove", 0), ("clear", 0),
                     ("reverse", 0), ("sort", 0), ("__delitem__", 0)):
    setattr(ObservedList, _name, _mutator(_name, _wrap))


def _list_setitem(self, index, value):
    if isinstance(index, slice):
        value = [observe(v, self._owner) for v in value]
    else:
        value = observe(value, self._owner)
    list.__setitem__(self, index, value)
    self._touch()


def _list_extend(self, values):
    list.extend(self, (observe(v, self._owner) for v in values))
    self._touch()


def _list_iadd(self, values):
    _list_extend(self, values)
    return self


ObservedList.__setitem__ = _list_setitem
ObservedList.extend = _list_extend
ObservedList.__iadd__ = _list_iadd


class ObservedDict(dict):
    """A dict that tells its owner control when it changes."""

    __slots__ = ("_owner",)

    def __init__(self, items=(), owner=None):
        self._owner = owner
        super().__init__((k, observe(v, owner)) for k, v in dict(items).items())

    def _touch(self):
        if self._owner is not None:
            self._owner._mark_dirty()

    def __setitem__(self, key, value):
        dict.__setitem__(self, key, observe(value, self._owner))
        self._touch()

    def __delitem__(self, key):
        dict.__delitem__(self, key)
        self._touch()

    def update(self, *args, **kwargs):
        for key, value in dict(*args, **kwargs).items():
            dict.__setitem__(self, key, observe(value, self._owner))
        self._touch()

    def setdefault(self, key, default=None):
        if key not in self:
            self[key] = default
        return dict.__getitem__(self, key)

    def pop(self, *args):
        result = dict.pop(self, *args)
        self._touch()
        return result

    def popitem(self):
        result = dict.popitem(self)
        self._touch()
        return result

    def clear(self):
        dict.clear(self)
        self._touch()


def observe(value, owner):
    """``value`` with its plain lists and dicts (at any depth) reporting to ``owner``."""
    if isinstance(value, Control):
        return value
    if isinstance(value, (ObservedList, ObservedDict)) and value._owner is owner:
        return value
    if isinstance(value, (list, tuple)):
        return ObservedList(value, owner)
    if isinstance(value, dict):
        return ObservedDict(value, owner)
    return value


class Control:
    """One node of the page: ``Control(type_name, **props)`` or one of the generated classes.

    Keyword arguments are properties under their wire names; ``on_<event>=callable`` attaches a
    handler, which the wire announces as ``"on_<event>": true``. Assigning an attribute changes
    the property; ``update()`` sends what changed.
    """

    _type = None
    # Property names known for this class: unset ones read as None instead of failing.
    _known = frozenset()
    # Child slots whose default is an (observed) empty list, e.g. "controls".
    _list_slots = ()
    # The "_internals" hints this type always sends (see controls.HOST_HINTS).
    _internals_default = None

    def __init__(self, *args, **props):
        object.__setattr__(self, "_props", {})
        object.__setattr__(self, "_handlers", {})
        object.__setattr__(self, "_id", None)
        object.__setattr__(self, "_session", None)
        object.__setattr__(self, "_parent", None)
        object.__setattr__(self, "_sent", None)
        object.__setattr__(self, "_dirty", False)
        if self._type is None:
            if not args or not isinstance(args[0], str):
                raise TypeError("Control() needs a type name as its first argument")
            object.__setattr__(self, "_type", args[0])
            args = args[1:]
        if args:
            raise TypeError("%s takes keyword arguments only" % type(self).__name__)
        for slot in self._list_slots:
            self._props[slot] = ObservedList((), self)
        if self._internals_default:
            self._props["_internals"] = dict(self._internals_default)
        for name, value in props.items():
            setattr(self, name, value)

    # -- identity ---------------------------------------------------------------------------

    @property
    def type(self):
        return self._type

    @property
    def id(self):
        """The wire id, given when the control is first sent (None before)."""
        return self._id

    @property
    def page(self):
        return self._session.page if self._session is not None else None

    @property
    def parent(self):
        return self._parent

    # -- properties ---------------------------------------------------------------------------

    def __setattr__(self, name, value):
        if name.startswith("_"):
            if name in _OWN:
                object.__setattr__(self, name, value)
                return
            raise AttributeError("names starting with '_' are reserved: %r" % name)
        cls_attr = getattr(type(self), name, None)
        if isinstance(cls_attr, property):
            if cls_attr.fset is None:
                raise AttributeError("%s.%s cannot be set" % (type(self).__name__, name))
            cls_attr.fset(self, value)
            return
        if name.startswith("on_"):
            if value is None or value is False:
                self._handlers.pop(name, None)
                self._props.pop(name, None)
            elif callable(value):
                self._handlers[name] = value
                self._props[name] = True
            elif value is True:
                # Subscribed without a Python handler: the event is only received.
                self._handlers.pop(name, None)
                self._props[name] = True
            else:
                raise TypeError("%s must be a callable, not %r" % (name, value))
            self._mark_dirty()
            return
        self._props[name] = observe(value, self)
        self._mark_dirty()

    def __getattr__(self, name):
        # Only reached when normal lookup fails: that is, for properties.
        if name.startswith("_"):
            raise AttributeError(name)
        props = self.__dict__.get("_props")
        if props is None:
            raise AttributeError(name)
        if name.startswith("on_"):
            return self._handlers.get(name)
        if name in props:
            return props[name]
        if name in self._known:
            return None
        raise AttributeError("%s has no property %r (set it first, or check the name)"
                             % (type(self).__name__, name))

    def __delattr__(self, name):
        setattr(self, name, None)

    def get(self, name, default=None):
        """The property ``name`` (wire name), or ``default`` when it is unset."""
        value = self._props.get(name)
        return default if value is None else value

    def set(self, **props):
        """Sets several properties; returns the control."""
        for name, value in props.items():
            setattr(self, name, value)
        return self

    # -- updates -----------------------------------------------------------------------------

    def _mark_dirty(self):
        if not self._dirty:
            object.__setattr__(self, "_dirty", True)
            if self._session is not None:
                self._session._dirty.append(self)

    def update(self):
        """Sends the changes of this control and of the controls below it."""
        if self._session is not None:
            self._session.update(self)

    # -- methods ----------------------------------------------------------------------------

    async def invoke_method(self, name, args=None, timeout=10):
        """Calls a method of this control on the client and returns its result.

        Raises ``MethodError`` with the client's error text, and ``asyncio.TimeoutError`` when
        no answer came within ``timeout`` seconds (the client waits as long for the control's
        method handler to appear).
        """
        if self._session is None:
            raise RuntimeError("%s is not on a page yet: add it and call update() first"
                               % self._type)
        return await self._session.invoke(self, name, args, timeout)

    def _describe(self):
        return "%s(%s)" % (self._type, self._id)

    def __repr__(self):
        return "<%s id=%s>" % (self._type, self._id)

    # -- children ---------------------------------------------------------------------------

    def _children(self):
        """The controls held directly by this control's properties (any depth of plain lists
        and dicts in between)."""
        stack = list(self._props.values())
        while stack:
            value = stack.pop()
            if isinstance(value, Control):
                yield value
            elif isinstance(value, list):
                stack.extend(value)
            elif isinstance(value, dict):
                stack.extend(value.values())


def method_caller(name):
    """A generated method: ``await control.<name>(timeout=10, **args)``."""

    async def call(self, timeout=10, **args):
        return await self.invoke_method(name, args or None, timeout)

    call.__name__ = name
    call.__doc__ = "Calls the client's %r method of this control." % name
    return call
