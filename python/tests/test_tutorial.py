"""The README's tutorial programs, run as written against a mirrored client."""

import os
import re

import pytest

import zorv
from zorv_peer.protocol import Action

from client_mirror import assert_in_step, start

README = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "README.md")


def programs():
    with open(README) as f:
        blocks = re.findall(r"```python\n(.*?)```", f.read(), re.S)
    return [b for b in blocks if "zorv.app(main)" in b]


def load(source, monkeypatch):
    """The ``main`` that the program hands to ``zorv.app``."""
    captured = []
    monkeypatch.setattr(zorv, "app", lambda main, **kw: captured.append(main))
    exec(compile(source, "tutorial", "exec"), {"__name__": "__main__"})
    (main,) = captured
    return main


def find(control, type_name, **props):
    """Every control of ``type_name`` below ``control`` whose properties match."""
    found = []
    stack = [control]
    while stack:
        c = stack.pop()
        if c.type == type_name and all(c.get(k) == v for k, v in props.items()):
            found.append(c)
        stack.extend(reversed(list(c._children())))
    return found


def click(session, control):
    session.receive(Action.CONTROL_EVENT, {"target": control.id, "name": "click", "data": None})


def write_back(session, mirror, control, props):
    """The client changes its copy and tells the program."""
    mirror.index[control.id].update(props)
    session.receive(Action.UPDATE_CONTROL, {"id": control.id, "props": props})


def type_into(session, mirror, field, text):
    write_back(session, mirror, field, {"value": text})
    session.receive(Action.CONTROL_EVENT, {"target": field.id, "name": "change", "data": text})


def test_there_are_three_programs():
    assert len(programs()) == 3


def test_counter(monkeypatch):
    session, mirror = start(load(programs()[0], monkeypatch))
    page = session.page
    (button,) = find(page, "FilledButton", content="Add")
    (count,) = find(page, "Text")
    assert mirror.of(Action.REGISTER_CLIENT)[0]["page_patch"]["title"] == "Counter"
    mirror.clear()
    click(session, button)
    click(session, button)
    assert count.value == "2"
    assert [b["patch"][1:] for b in mirror.of(Action.PATCH_CONTROL)] == [
        [[0, 0, "value", "1"]], [[0, 0, "value", "2"]]]
    assert_in_step(session, mirror)


def test_form(monkeypatch):
    session, mirror = start(load(programs()[1], monkeypatch))
    page = session.page
    (name,) = find(page, "TextField")
    (agree,) = find(page, "Checkbox")
    (button,) = find(page, "Button", content="Sign up")
    result = find(page, "Text")[-1]
    click(session, button)
    assert result.value == "Please give your name"
    type_into(session, mirror, name, "Ada")
    click(session, button)
    assert result.value == "Please agree first"
    write_back(session, mirror, agree, {"value": True})
    click(session, button)
    assert result.value == "Welcome, Ada!"
    assert_in_step(session, mirror)


def test_list(monkeypatch):
    session, mirror = start(load(programs()[2], monkeypatch))
    page = session.page
    (entry,) = find(page, "TextField")
    (add,) = find(page, "Button", content="Add")
    (sort,) = find(page, "Button", content="Sort")
    for word in ("pear", "apple", "fig"):
        type_into(session, mirror, entry, word)
        click(session, add)
    items = page.controls[1]
    assert [row.key for row in items.controls] == ["pear", "apple", "fig"]
    assert entry.value == ""
    mirror.clear()
    click(session, sort)
    codes = [op[0] for b in mirror.of(Action.PATCH_CONTROL) for op in b["patch"][1:]]
    assert codes and set(codes) == {3}  # sorting only moves
    (remove_apple,) = find(items.controls[0], "TextButton")
    click(session, remove_apple)
    assert [row.key for row in items.controls] == ["fig", "pear"]
    assert_in_step(session, mirror)


@pytest.mark.parametrize("example", ["hello"])
def test_bundled_demo_builds_its_page(monkeypatch, example):
    path = os.path.join(os.path.dirname(README), "..", "examples", example, "main.py")
    with open(path) as f:
        session, mirror = start(load(f.read(), monkeypatch))
    (button,) = find(session.page, "Button", content="Elevated", on_click=True, icon=None)
    click(session, button)
    assert find(session.page, "Text", value="Clicks: 1")
    assert_in_step(session, mirror)
