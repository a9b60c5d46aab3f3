"""``python3 -m zorv.child app.py``: the program as ``zorv run`` starts it.

The file runs as ``__main__``; a file that calls ``zorv.app(main)`` serves from there. One that
only defines ``main(page)`` is served here.
"""

import runpy
import sys

from .runner import app


def main(argv):
    if len(argv) != 1:
        print("usage: python3 -m zorv.child APP.py", file=sys.stderr)
        return 2
    sys.argv = [argv[0]]
    namespace = runpy.run_path(argv[0], run_name="__main__")
    entry = namespace.get("main")
    if not callable(entry):
        print("zorv: %s neither calls zorv.app(main) nor defines main(page)" % argv[0],
              file=sys.stderr)
        return 2
    return app(entry)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
