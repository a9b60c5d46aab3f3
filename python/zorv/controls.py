"""The control classes, made from ``types_table``: one class per type name."""

from . import types_table
from .control import Control, method_caller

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

CLASSES = {}
for _names, _props, _slots, _events, _methods in types_table.parse(types_table.FAMILIES):
    for _name in _names:
        _hints = HOST_HINTS.get(_name)
        CLASSES[_name] = make_class(
            _name, _props, _slots, _events, _methods,
            namespace={"_internals_default": _hints} if _hints else None)
for _names, _props, _slots, _events, _methods in types_table.parse(types_table.SERVICES):
    for _name in _names:
        CLASSES[_name] = make_class(_name, _props, _slots, _events, _methods, visual=False)

globals().update(CLASSES)

__all__ = sorted(CLASSES)
