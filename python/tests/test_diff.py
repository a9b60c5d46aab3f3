import pytest

import zorv
from zorv_peer.protocol import Action

from client_mirror import assert_in_step, start


def ops_of(mirror):
    """[(op code, ...)] of every patch sent since the last clear, with the patched id."""
    result = []
    for body in mirror.of(Action.PATCH_CONTROL):
        for op in body["patch"][1:]:
            result.append((body["id"], op[0]))
    return result


def items(n):
    return [zorv.Text(value="t%d" % i, key="k%d" % i) for i in range(n)]


@pytest.fixture
def counter():
    state = {}

    def main(page):
        page.title = "Counter"
        state["text"] = zorv.Text(value="0", size=40)
        state["column"] = zorv.Column(controls=items(5))
        page.add(state["text"], state["column"])

    session, mirror = start(main)
    state.update(session=session, mirror=mirror, page=session.page)
    return state


def test_first_send_is_the_registration_reply_with_fixed_page_and_window_ids(counter):
    mirror, page = counter["mirror"], counter["page"]
    (reply,) = mirror.of(Action.REGISTER_CLIENT)
    assert reply["error"] is None
    assert reply["page_patch"]["title"] == "Counter"
    assert reply["page_patch"]["window"]["_i"] == 2
    # What the client reported is not sent back.
    assert "width" not in reply["page_patch"] and "route" not in reply["page_patch"]
    assert (page.id, page.window.id) == (1, 2)
    assert not mirror.of(Action.PATCH_CONTROL)
    assert_in_step(counter["session"], mirror)


def test_one_property_change_is_one_replace_on_that_control(counter):
    mirror, text = counter["mirror"], counter["text"]
    mirror.clear()
    text.value = "1"
    counter["page"].update()
    (body,) = mirror.of(Action.PATCH_CONTROL)
    assert body == {"id": text.id, "patch": [[0], [0, 0, "value", "1"]]}
    counter["page"].update()  # nothing changed since
    assert len(mirror.of(Action.PATCH_CONTROL)) == 1
    assert_in_step(counter["session"], mirror)


@pytest.mark.parametrize("change, codes", [
    # insert in the middle: one add
    (lambda c: c.controls.insert(2, zorv.Text(value="new")), [1]),
    # remove from the middle: one remove
    (lambda c: c.controls.pop(2), [2]),
    # the last one to the front, or the first to the end: one move
    (lambda c: c.controls.insert(0, c.controls.pop()), [3]),
    (lambda c: c.controls.append(c.controls.pop(0)), [3]),
    # a new list of new objects with the same keys, reversed: moves, no add or remove
    (lambda c: setattr(c, "controls", list(reversed(
        [zorv.Text(value=t.value, key=t.key) for t in c.controls]))), [3, 3, 3, 3]),
    # same keys, one changed value: the client's control is kept and patched in place
    (lambda c: setattr(c, "controls", [zorv.Text(value="x" if t.key == "k1" else t.value,
                                                 key=t.key) for t in c.controls]), [0]),
    # remove two and add one at once
    (lambda c: setattr(c, "controls", [c.controls[0], zorv.Text(value="n"), c.controls[4]]),
     [2, 2, 2, 1]),
])
def test_list_changes(counter, change, codes):
    mirror, column = counter["mirror"], counter["column"]
    before = {id(t): t.id for t in column.controls}
    mirror.clear()
    change(column)
    counter["page"].update()
    assert sorted(code for _, code in ops_of(mirror)) == sorted(codes)
    assert_in_step(counter["session"], mirror)
    # Kept items keep their ids; new objects with a known key take the old id.
    keyed = {t.key: t.id for t in column.controls if t.key}
    assert set(keyed.values()) <= set(before.values())


def test_nested_maps_are_merged_key_by_key(counter):
    mirror, text = counter["mirror"], counter["text"]
    text.style = {"size": 10, "color": "red", "shadow": {"blur": 1, "color": "black"}}
    counter["page"].update()
    mirror.clear()
    text.style["shadow"]["blur"] = 2
    del text.style["color"]
    counter["page"].update()
    (body,) = mirror.of(Action.PATCH_CONTROL)
    tree, *ops = body["patch"]
    assert sorted(op[0] for op in ops) == [0, 2]
    assert all(op[2] in ("blur", "color") for op in ops)
    assert_in_step(counter["session"], mirror)


def test_a_control_moved_to_another_parent_arrives_whole_with_its_id(counter):
    mirror, page, column = counter["mirror"], counter["page"], counter["column"]
    other = zorv.Row()
    page.add(other)
    moving = column.controls[1]
    old_id = moving.id
    moving.value = "moved"
    mirror.clear()
    other.controls.append(column.controls.pop(1))
    page.update()
    assert moving.id == old_id and moving.parent is other
    sent = [op[3] for b in mirror.of(Action.PATCH_CONTROL) for op in b["patch"][1:]
            if op[0] in (0, 1)]
    (arrived,) = [c for v in sent for c in (v if isinstance(v, list) else [v])
                  if isinstance(c, dict) and c.get("_i") == old_id]
    assert arrived["value"] == "moved"
    assert_in_step(counter["session"], mirror)


def test_children_kept_by_a_rebuilt_keyed_parent_still_send_their_changes(counter):
    page, mirror = counter["page"], counter["mirror"]
    shared = zorv.Text(value="shared")
    rows = zorv.Column(controls=[zorv.Container(key="r", content=shared)])
    page.add(rows)
    rows.controls = [zorv.Container(key="r", content=shared, padding=2)]
    page.update()
    mirror.clear()
    shared.value = "changed"
    page.update()
    assert [b["id"] for b in mirror.of(Action.PATCH_CONTROL)] == [shared.id]
    assert_in_step(counter["session"], mirror)


def test_ids_are_never_reused_while_alive(counter):
    page, column = counter["page"], counter["column"]
    seen = {c.id for c in column.controls}
    for round_ in range(3):
        column.controls.clear()
        column.controls.extend(zorv.Text(value=str(round_)) for _ in range(3))
        page.update()
        ids = {c.id for c in column.controls}
        assert not ids & seen
        seen |= ids
    live = [page.id, page.window.id, counter["text"].id, column.id, page.view.id]
    assert len(set(live)) == len(live)
    assert_in_step(counter["session"], counter["mirror"])


def test_control_update_sends_only_its_own_subtree(counter):
    mirror, text, column = counter["mirror"], counter["text"], counter["column"]
    mirror.clear()
    text.value = "outside"
    column.controls[0].value = "inside"
    column.update()
    assert [b["id"] for b in mirror.of(Action.PATCH_CONTROL)] == [column.controls[0].id]
    counter["page"].update()
    assert [b["id"] for b in mirror.of(Action.PATCH_CONTROL)][-1] == text.id
    assert_in_step(counter["session"], mirror)


def test_unset_property_and_handler_are_cleared_on_the_client(counter):
    mirror, text = counter["mirror"], counter["text"]
    text.on_tap = lambda e: None
    counter["page"].update()
    assert mirror.index[text.id]["on_tap"] is True
    text.on_tap = None
    text.size = None
    counter["page"].update()
    assert mirror.index[text.id].get("on_tap") is None
    assert mirror.index[text.id].get("size") is None
    assert_in_step(counter["session"], mirror)


def test_random_edits_keep_the_client_in_step():
    import random

    rng = random.Random(7)
    state = {}

    def main(page):
        state["lists"] = [zorv.Column(controls=items(4)) for _ in range(3)]
        page.add(*state["lists"])

    session, mirror = start(main)
    page = session.page
    for step in range(200):
        lists = state["lists"]
        src = rng.choice(lists)
        kind = rng.randrange(8)
        if kind == 0 or not src.controls:
            src.controls.insert(rng.randrange(len(src.controls) + 1),
                                zorv.Text(value="n%d" % step, key="n%d" % step))
        elif kind == 1:
            src.controls.pop(rng.randrange(len(src.controls)))
        elif kind == 2:
            rng.shuffle(src.controls)
        elif kind == 3:
            rng.choice(lists).controls.append(src.controls.pop(rng.randrange(len(src.controls))))
        elif kind == 4:
            target = rng.choice(src.controls)
            if target.type == "Text":
                target.value = "v%d" % step
            else:
                target.content.value = "v%d" % step
        elif kind == 5:
            target = rng.choice(src.controls)
            style = target.get("style", {})
            style[rng.choice("abc")] = rng.choice([1, 2.5, "x", None, {"deep": step}])
            if rng.random() < 0.3 and style:
                del style[rng.choice(list(style))]
            target.style = style
        elif kind == 6:
            # Rebuild as keyed wrappers around the same children.
            src.controls = [zorv.Container(key="w" + str(c.key), content=c)
                            if c.type == "Text" else
                            zorv.Container(key=c.key, content=c.content, padding=step)
                            for c in src.controls]
        else:
            src.controls = [zorv.Text(value=t.value, key=t.key) if t.type == "Text" else t
                            for t in src.controls]
            rng.shuffle(src.controls)
        if rng.random() < 0.5:
            page.update()
            assert_in_step(session, mirror)
    page.update()
    assert_in_step(session, mirror)


def test_flex_lines_and_stacks_tell_the_shell_they_host_expanded_and_positioned_children():
    def main(page):
        page.add(zorv.Column(controls=[zorv.Text(value="a", expand=True)]),
                 zorv.Stack(controls=[zorv.Text(value="b", left=10)]),
                 zorv.Container(content=zorv.Text(value="c")))

    _session, mirror = start(main)
    (reply,) = mirror.of(Action.REGISTER_CLIENT)
    found = {}
    stack = [reply]
    while stack:
        value = stack.pop()
        if isinstance(value, dict):
            if "_c" in value:
                found[value["_c"]] = value.get("_internals")
            stack.extend(value.values())
        elif isinstance(value, list):
            stack.extend(value)
    assert found["Column"] == {"host_expanded": True}
    assert found["View"] == {"host_expanded": True}
    assert found["Stack"] == {"host_positioned": True}
    assert found["Container"] is None


def test_text_spans_are_controls_with_their_own_events():
    clicks = []

    def main(page):
        link = zorv.TextSpan(text="here", on_click=lambda e: clicks.append(e.name))
        page.add(zorv.Text(value="Click ", spans=[link]))

    session, mirror = start(main)
    (reply,) = mirror.of(Action.REGISTER_CLIENT)
    text = [c for c in session.page.views[0].controls][0]
    (span,) = text.spans
    assert span.type == "TextSpan" and span.on_click is not None
    assert "'on_click': True" in repr(reply)


def test_icon_button_style_travels_in_internals_where_its_renderer_reads_it():
    button = zorv.FilledIconButton(icon=zorv.Icons.add, style={"bgcolor": "red"})
    session, mirror = start(lambda page: page.add(button))
    (reply,) = mirror.of(Action.REGISTER_CLIENT)
    sent = reply["page_patch"]["views"][0]["controls"][0]
    assert sent["_internals"] == {"style": {"bgcolor": "red"}}
    assert "style" not in sent and button.style == {"bgcolor": "red"}
