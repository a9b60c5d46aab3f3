import asyncio

import pytest

import zorv
from zorv_peer.protocol import Action

from client_mirror import start


def event(target, name, data=None):
    return Action.CONTROL_EVENT, {"target": target, "name": name, "data": data}


def test_write_backs_reach_the_objects_before_the_handler_and_are_not_sent_back():
    seen = []
    state = {}

    def main(page):
        def changed(e):
            seen.append((e.control.value, e.data, page.width, page.window.maximized))
            e.control.label = "now " + e.control.value
            page.update()
        state["field"] = zorv.TextField(value="", on_change=changed)
        page.add(state["field"])

    session, mirror = start(main)
    field = state["field"]
    mirror.clear()
    session.receive(Action.UPDATE_CONTROL, {"id": 1, "props": {"width": 1024.0}})
    session.receive(Action.UPDATE_CONTROL, {"id": 2, "props": {"maximized": True}})
    session.receive(Action.UPDATE_CONTROL, {"id": field.id, "props": {"value": "abc"}})
    session.receive(*event(field.id, "change", "abc"))
    assert seen == [("abc", "abc", 1024.0, True)]
    # Only the handler's own change goes out; the written-back values do not.
    (body,) = mirror.of(Action.PATCH_CONTROL)
    assert body["patch"][1:] == [[0, 0, "label", "now abc"]]


def test_registration_reports_page_and_window_properties_before_main():
    seen = {}

    def main(page):
        seen.update(route=page.route, width=page.width, top=page.window.top)

    start(main, {"route": "/a", "width": 640.0, "window": {"top": 5.0}})
    assert seen == {"route": "/a", "width": 640.0, "top": 5.0}


def test_a_failing_handler_is_printed_and_the_app_goes_on(capsys):
    state = {"clicks": 0}

    def main(page):
        def boom(e):
            raise ValueError("kaput")

        def count(e):
            state["clicks"] += 1
        state["bad"] = zorv.Button(content="bad", on_click=boom)
        state["good"] = zorv.Button(content="good", on_click=count)
        page.add(state["bad"], state["good"])

    session, mirror = start(main)
    session.receive(*event(state["bad"].id, "click"))
    session.receive(*event(state["good"].id, "click"))
    assert state["clicks"] == 1
    err = capsys.readouterr().err
    assert "Traceback" in err and "ValueError: kaput" in err
    assert not mirror.of(Action.SESSION_CRASHED)


def test_a_failing_main_is_reported_to_the_client(capsys):
    def main(page):
        raise RuntimeError("cannot start")

    _, mirror = start(main)
    (crash,) = mirror.of(Action.SESSION_CRASHED)
    assert crash["message"] == "RuntimeError: cannot start"
    assert "Traceback" in capsys.readouterr().err


def test_page_events_go_to_page_handlers_and_unknown_targets_are_ignored():
    got = []

    def main(page):
        page.on_resize = lambda e: got.append(("resize", e.data, page.width))
        page.on_route_change = lambda e: got.append(("route", e.data["route"], page.route))
        page.on_window_event = lambda e: got.append(("window", e.data["type"],
                                                     page.window.maximized))

    session, mirror = start(main)
    # The window subscribes to its events on the wire; page events need no subscription.
    assert mirror.page["window"]["on_event"] is True
    session.receive(Action.UPDATE_CONTROL, {"id": 1, "props": {"width": 300.0}})
    session.receive(*event(1, "resize", {"width": 300.0, "height": 200.0}))
    session.receive(Action.UPDATE_CONTROL, {"id": 1, "props": {"route": "/b"}})
    session.receive(*event(1, "route_change", {"route": "/b"}))
    session.receive(Action.UPDATE_CONTROL, {"id": 2, "props": {"maximized": True}})
    session.receive(*event(2, "event", {"type": "maximize"}))
    session.receive(*event(999, "click"))
    session.receive(*event(1, "keyboard_event", {"key": "A"}))  # no handler
    assert got == [("resize", {"width": 300.0, "height": 200.0}, 300.0), ("route", "/b", "/b"),
                   ("window", "maximize", True)]


def run_session(main, answer):
    """Runs ``main`` (a coroutine function) in a session whose client answers method calls
    with ``answer(body)``: a (result, error) pair, or None for no answer."""
    async def go():
        mirror_box = {}

        def send(action, body):
            mirror_box["mirror"].send(action, body)
            if action == Action.INVOKE_CONTROL_METHOD:
                reply = answer(body)
                if reply is not None:
                    result, error = reply
                    asyncio.get_running_loop().call_soon(
                        session.receive, Action.INVOKE_CONTROL_METHOD,
                        {"control_id": body["control_id"], "call_id": body["call_id"],
                         "result": result, "error": error})

        from client_mirror import ClientMirror
        from zorv.session import Session
        mirror_box["mirror"] = ClientMirror()
        done = asyncio.get_running_loop().create_future()

        async def wrapped(page):
            try:
                done.set_result(await main(page))
            except BaseException as error:  # noqa: BLE001
                done.set_exception(error)
        session = Session(wrapped, send)
        session.reply_grace = 0
        session.start({"page": {}})
        return await asyncio.wait_for(done, 10), mirror_box["mirror"]
    return asyncio.run(go())


def test_method_calls_return_results_and_raise_the_clients_error_text():
    async def main(page):
        clipboard = zorv.Clipboard()
        page.services.append(clipboard)
        page.update()
        text = await clipboard.get()
        with pytest.raises(zorv.MethodError, match="Unknown Clipboard method: nope"):
            await clipboard.invoke_method("nope")
        return text

    def answer(body):
        if body["name"] == "get":
            return "copied", None
        return None, "Unknown Clipboard method: " + body["name"]

    text, mirror = run_session(main, answer)
    assert text == "copied"
    calls = mirror.of(Action.INVOKE_CONTROL_METHOD)
    assert [c["name"] for c in calls] == ["get", "nope"]
    assert calls[0]["timeout"] == 10 and calls[0]["args"] is None
    assert len({c["call_id"] for c in calls}) == 2


def test_method_call_without_an_answer_times_out():
    async def main(page):
        page.window.on_event = lambda e: None
        page.update()
        with pytest.raises(asyncio.TimeoutError, match="Window\\(2\\).center"):
            await page.window.center(timeout=0.01)
        # A late answer to the expired call is ignored.
        return "ok"

    result, mirror = run_session(main, lambda body: None)
    assert result == "ok"
    (call,) = mirror.of(Action.INVOKE_CONTROL_METHOD)
    assert call["control_id"] == 2 and call["timeout"] == 0.01


def test_method_call_on_a_control_not_sent_yet_fails_at_once():
    async def main(page):
        with pytest.raises(RuntimeError, match="update"):
            await zorv.Clipboard().get()
        return True

    assert run_session(main, lambda body: ("x", None))[0] is True


def test_async_handlers_run_as_tasks_and_their_failures_are_printed(capsys):
    async def main(page):
        results = []

        async def slow(e):
            results.append(await page.window.to_front())

        async def broken(e):
            raise KeyError("lost")
        page.window.on_event = slow
        button = zorv.Button(on_click=broken)
        page.add(button)
        session = page.session
        session.receive(*event(2, "event", {"type": "focus"}))
        session.receive(*event(button.id, "click"))
        for _ in range(20):
            await asyncio.sleep(0)
        return results

    results, _ = run_session(main, lambda body: (None, None))
    assert results == [None]
    assert "KeyError: 'lost'" in capsys.readouterr().err


def test_async_main_shows_its_page_before_it_finishes_and_reports_its_failure(capsys):
    from client_mirror import ClientMirror
    from zorv.session import Session

    async def go():
        mirror = ClientMirror()
        gate = asyncio.Event()

        async def main(page):
            page.title = "Waiting"
            await gate.wait()
            raise LookupError("gone")

        Session(main, mirror.send).start({"page": {}})
        for _ in range(3):
            await asyncio.sleep(0)
        registered = [b["page_patch"]["title"] for b in mirror.of(Action.REGISTER_CLIENT)]
        gate.set()
        for _ in range(5):
            await asyncio.sleep(0)
        return registered, mirror.of(Action.SESSION_CRASHED)

    registered, crashed = asyncio.run(go())
    assert registered == ["Waiting"]
    assert crashed == [{"message": "LookupError: gone"}]
    assert "Traceback" in capsys.readouterr().err
