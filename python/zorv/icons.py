"""Icons by name: ``Icons.home`` is the code the shell draws as the Material "home" icon,
``CupertinoIcons.add`` the iOS-style "add". Names are the lower-case wire names (upper case
works too); a code carries its set in bits 16-23 and its place in the set's list below that."""

from . import icon_names

MATERIAL_SET = 1
CUPERTINO_SET = 2


class IconSet:
    """One icon list: names to codes and back."""

    def __init__(self, set_id, names):
        self.set_id = set_id
        self._names = names
        self._codes = {n: (set_id << 16) + i for i, n in enumerate(names) if n is not None}

    def __getattr__(self, name):
        try:
            return self._codes[name.lower()]
        except KeyError:
            raise AttributeError("no icon named %r" % name) from None

    def __getitem__(self, name):
        try:
            return self._codes[name.lower()]
        except KeyError:
            raise KeyError("no icon named %r" % name) from None

    def __contains__(self, name):
        return isinstance(name, str) and name.lower() in self._codes

    def __len__(self):
        return len(self._names)

    def name_of(self, code):
        """The name of a code of this set, or None."""
        if not isinstance(code, int) or (code >> 16) & 0xFF != self.set_id:
            return None
        index = code & 0xFFFF
        return self._names[index] if index < len(self._names) else None


Icons = IconSet(MATERIAL_SET, icon_names.MATERIAL)
CupertinoIcons = IconSet(CUPERTINO_SET, icon_names.CUPERTINO)
