"""The control classes, made from ``types_table``: one class per type name."""

from . import types_table
from .control import Control, method_caller, observe

_LAYOUT = tuple(types_table.LAYOUT.split())


def make_class(type_name, props, slots, events, methods, visual=True, base=Control,
               namespace=None):
    known = set(props) | {"on_" + e for e in events}
    if visual:
        known |= set(_LAYOUT)
    attrs = {
        "_type": type_name,
        "_known": frozenset(known | set(getattr(base, "_known", ()))),
        "_list_slots": tuple(slots),
        "__doc__": "The %r control. Properties: %s. Events: %s. Methods: %s." % (
            type_name, ", ".join(props) or "none", ", ".join(events) or "none",
            ", ".join(methods) or "none"),
        "__module__": __name__,
    }
    for name in methods:
        attrs[name] = method_caller(name)
    attrs.update(namespace or {})
    return type(type_name, (base,), attrs)


# Hints for the shell's wrappers, sent with every control of these types: their children are
# laid out in a flex line (so "expand" takes effect) or stacked (so "left", "top", "right" and
# "bottom" do).
HOST_HINTS = {
    "Column": {"host_expanded": True},
    "Row": {"host_expanded": True},
    "ResponsiveRow": {"host_expanded": True},
    "View": {"host_expanded": True},
    "Stack": {"host_positioned": True},
}


def _internal_property(name):
    """A property that travels in the control's "_internals" map, where its renderer reads it."""

    def get(self):
        return (self._props.get("_internals") or {}).get(name)

    def put(self, value):
        internals = dict(self._props.get("_internals") or {})
        if value is None:
            internals.pop(name, None)
        else:
            internals[name] = value
        self._props["_internals"] = observe(internals, self)
        self._mark_dirty()

    return property(get, put)


# The icon buttons read their "style" from "_internals" only.
INTERNAL_PROPERTIES = {
    name: ("style",)
    for name in ("IconButton", "FilledIconButton", "FilledTonalIconButton", "OutlinedIconButton")
}

CLASSES = {}
for _names, _props, _slots, _events, _methods in types_table.parse(types_table.FAMILIES):
    for _name in _names:
        _namespace = {}
        if HOST_HINTS.get(_name):
            _namespace["_internals_default"] = HOST_HINTS[_name]
        for _prop in INTERNAL_PROPERTIES.get(_name, ()):
            _namespace[_prop] = _internal_property(_prop)
        CLASSES[_name] = make_class(_name, _props, _slots, _events, _methods,
                                    namespace=_namespace or None)
for _names, _props, _slots, _events, _methods in types_table.parse(types_table.PARTS +
                                                                  types_table.SERVICES):
    for _name in _names:
        CLASSES[_name] = make_class(_name, _props, _slots, _events, _methods, visual=False)

globals().update(CLASSES)

__all__ = sorted(CLASSES)
