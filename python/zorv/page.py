"""The page: the root control of a session, with its window, root view and services."""

from . import controls
from .control import Control, ObservedList, method_caller

PAGE_PROPS = """
title theme dark_theme theme_mode theme_animation_style locale_configuration
show_semantics_debugger enable_screenshots fonts adaptive platform route width height media
platform_brightness views pwa web debug wasm test multi_view pyodide
"""
PAGE_EVENTS = """
resize media_change platform_brightness_change route_change app_lifecycle_state_change
keyboard_event view_pop locale_change error
"""
PAGE_METHODS = "take_screenshot take_animation push_route get_device_info " \
               "set_allowed_device_orientations"


class ServiceRegistry(Control):
    """Holds the page's non-visual controls (clipboard, preferences, sensors...)."""

    _type = "ServiceRegistry"

    def __init__(self):
        super().__init__()
        self._props["_services"] = ObservedList((), self)


class Page(Control):
    """The page of one session (id 1). Its window is ``page.window`` (id 2); ``page.add``
    appends to the root view; services go into ``page.services``.

    Page events ("resize", "route_change", "media_change", ...) arrive whether or not a handler
    is set; ``page.on_resize = fn`` handles them. ``width``, ``height``, ``media``, ``route``,
    ``platform`` and ``platform_brightness`` are kept current by the client.
    """

    _type = "Page"
    _known = frozenset(PAGE_PROPS.split()) | {"on_" + e for e in PAGE_EVENTS.split()}

    def __init__(self, session):
        super().__init__()
        self._session = session
        self._props["views"] = ObservedList([controls.View(route="/")], self)
        self._props["window"] = controls.Window()
        self._props["_services"] = ServiceRegistry()

    @property
    def window(self):
        return self._props["window"]

    @property
    def on_window_event(self):
        """The window's events ("focus", "blur", "maximize", "close", ...): the handler of
        the window control's "event", whose data names the event in "type"."""
        return self.window.on_event

    @on_window_event.setter
    def on_window_event(self, handler):
        self.window.on_event = handler

    @property
    def view(self):
        """The root view (the first of ``views``)."""
        return self._props["views"][0]

    @property
    def controls(self):
        return self.view.controls

    @controls.setter
    def controls(self, value):
        self.view.controls = value

    @property
    def services(self):
        return self._props["_services"]._props["_services"]

    @property
    def session(self):
        return self._session

    def add(self, *items):
        """Appends controls to the root view and sends the update."""
        self.controls.extend(items)
        self.update()

    def insert(self, at, *items):
        for offset, item in enumerate(items):
            self.controls.insert(at + offset, item)
        self.update()

    def remove(self, *items):
        for item in items:
            self.controls.remove(item)
        self.update()

    def clean(self):
        """Removes every control of the root view."""
        self.controls.clear()
        self.update()

    def update(self, *only):
        """Sends what changed: on the whole page, or below the given controls."""
        if self._session is None:
            return
        if not only:
            self._session.update(None)
        for control in only:
            self._session.update(control)

    def run_task(self, coro):
        """Runs a coroutine (a method call, a timer...) beside the event handlers; its failure
        is printed."""
        return self._session._spawn(coro)

    def go(self, route):
        """Asks the client to show ``route``; the client answers with "route_change"."""
        return self.run_task(self.push_route(route=route))


for _name in PAGE_METHODS.split():
    setattr(Page, _name, method_caller(_name))
