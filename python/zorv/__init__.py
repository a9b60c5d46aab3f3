"""zorv: write desktop applications for the shell in Python.

Build a page from control objects, attach plain functions to events, change attributes and
call ``update()``; the library sends the smallest patch. ``zorv.app(main)`` runs it.
"""

from .control import Control, ControlEvent
from .icons import CupertinoIcons, Icons
from .controls import *  # noqa: F401,F403 - one class per control type name
from .controls import CLASSES
from .page import Page, ServiceRegistry
from .runner import ShellNotFound, app, find_shell
from .session import MethodError, Session

__all__ = ["CLASSES", "Control", "ControlEvent", "CupertinoIcons", "Icons", "MethodError", "Page", "ServiceRegistry",
           "Session", "ShellNotFound", "app", "find_shell"] + sorted(CLASSES)
