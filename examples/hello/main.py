"""Hello: the demo application that ships with the shell, a gallery of the controls.

One section per family of controls; a family joins the gallery as the shell learns to draw it.
"""

import zorv


def section(title, *controls):
    return zorv.Container(
        padding=12,
        border_radius=8,
        bgcolor="surfaceContainerHighest",
        content=zorv.Column(spacing=8, controls=[zorv.Text(value=title, size=18,
                                                           weight="bold"), *controls]))


def text_section():
    return section(
        "Text",
        zorv.Text(value="Hello from Python", size=24),
        zorv.Text(value="Italic and coloured", italic=True, color="blue"),
        zorv.Text(value="Bold and deep orange", weight="bold", color="deeporange"),
        zorv.Text(value="Selectable text", selectable=True),
        zorv.Text(value="Rich text with ", spans=[
            zorv.TextSpan(text="a bold span", style={"weight": "bold"}),
            zorv.TextSpan(text=" and a coloured one", style={"color": "teal"})]))


LOGO = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">'
        '<circle cx="32" cy="32" r="28" fill="#6750A4"/>'
        '<rect x="20" y="20" width="24" height="24" rx="4" fill="#FFD8E4"/></svg>')


def icons_section():
    icons = [zorv.Icon(icon=getattr(zorv.Icons, name), size=32, color="primary")
             for name in ("home", "favorite", "settings", "search", "star_outlined")]
    icons.append(zorv.Icon(icon=zorv.CupertinoIcons.heart, size=32, color="red"))
    return section("Icons and images", zorv.Row(spacing=12, controls=icons),
                   zorv.Row(spacing=12, controls=[
                       zorv.Image(src=LOGO, width=64, height=64),
                       zorv.Image(src=LOGO, width=64, height=64, color="teal"),
                       zorv.Image(src=LOGO, width=64, height=64, border_radius=32)]))


def counter_section():
    clicks = zorv.Text(value="Clicks: 0")

    def click(e):
        clicks.value = "Clicks: %d" % (int(clicks.value.split(": ")[1]) + 1)
        clicks.update()

    def toggle(e):
        e.control.selected = not e.control.selected
        e.control.update()

    looks = (zorv.Button, zorv.FilledButton, zorv.FilledTonalButton, zorv.OutlinedButton,
             zorv.TextButton)
    names = ("Elevated", "Filled", "Tonal", "Outlined", "Text")
    return section(
        "Buttons", clicks,
        zorv.Row(spacing=8, controls=[look(content=name, on_click=click)
                                      for look, name in zip(looks, names)]),
        zorv.Row(spacing=8, controls=[look(content=name, icon=zorv.Icons.add, on_click=click)
                                      for look, name in zip(looks, names)]),
        zorv.Row(spacing=8, controls=[look(content=name, disabled=True)
                                      for look, name in zip(looks, names)]),
        zorv.Row(spacing=8, controls=[
            zorv.IconButton(icon=zorv.Icons.favorite, on_click=click),
            zorv.FilledIconButton(icon=zorv.Icons.settings, on_click=click),
            zorv.FilledTonalIconButton(icon=zorv.Icons.search, on_click=click),
            zorv.OutlinedIconButton(icon=zorv.Icons.home, on_click=click),
            zorv.FilledIconButton(icon=zorv.Icons.star_outlined, selected_icon=zorv.Icons.star,
                                  selected=True, on_click=toggle),
            zorv.IconButton(icon=zorv.Icons.favorite, disabled=True),
            zorv.FilledIconButton(icon=zorv.Icons.settings, disabled=True),
        ]),
        zorv.Row(spacing=8, controls=[
            zorv.CupertinoButton(content="Plain", on_click=click),
            zorv.CupertinoFilledButton(content="Filled", on_click=click),
            zorv.CupertinoTintedButton(content="Tinted", on_click=click, size="medium"),
            zorv.CupertinoFilledButton(content="Off", disabled=True, size="small"),
        ]),
        zorv.Row(spacing=8, controls=[
            zorv.FloatingActionButton(icon=zorv.Icons.add, mini=True, on_click=click),
            zorv.FloatingActionButton(icon=zorv.Icons.edit, on_click=click),
            zorv.FloatingActionButton(icon=zorv.Icons.edit, content="Extended",
                                      on_click=click),
            zorv.Container(width=140, height=44, border_radius=22, ink=True,
                           bgcolor="primaryContainer", alignment={"x": 0, "y": 0},
                           on_click=click, content=zorv.Text(value="Ink container")),
        ]))


def layout_section():
    boxes = [zorv.Container(width=48, height=48, bgcolor=color, border_radius=6)
             for color in ("red", "green", "blue")]
    centred = zorv.Container(
        width=160, height=90, bgcolor="indigo100", border_radius=8,
        content=zorv.Column(alignment="center", horizontal_alignment="center", spacing=4,
                            controls=[zorv.Text(value="centred"),
                                      zorv.Text(value="in a column", size=11)]))
    stacked = zorv.Stack(alignment={"x": 0, "y": 0}, controls=[
        zorv.Container(width=120, height=40, bgcolor="amber", border_radius=20),
        zorv.Text(value="stacked", weight="bold")])
    circles = zorv.Row(spacing=6, controls=[
        zorv.Container(width=24, height=24, shape="circle", bgcolor=color)
        for color in ("pink", "purple", "teal", "orange")])
    return section("Layout", zorv.Row(spacing=12, controls=boxes),
                   zorv.Row(spacing=16, vertical_alignment="center",
                            controls=[centred, stacked, circles]))


def interaction_section():
    state = zorv.Text(value="Hover or click the box")
    box = zorv.Container(width=220, height=44, bgcolor="lightblue100", border_radius=8,
                         alignment={"x": 0, "y": 0},
                         content=zorv.Text(value="Click me too"))

    def clicked(e):
        state.value = "The box was clicked"
        state.update()

    def hovered(e):
        box.bgcolor = "lightblue300" if e.data else "lightblue100"
        box.update()

    box.on_click = clicked
    box.on_hover = hovered
    return section("Containers", box, state,
                   zorv.Container(width=220, height=30, bgcolor="grey300", opacity=0.4,
                                  content=zorv.Text(value="at 40 % opacity")))


def input_section():
    echo = zorv.Text(value="You typed: ")

    def typed(e):
        echo.value = "You typed: " + (e.control.value or "")
        echo.update()

    return section("Inputs", zorv.TextField(label="Your name", on_change=typed), echo,
                   zorv.Checkbox(label="A checkbox", value=False),
                   zorv.Slider(min=0, max=10, value=3))


def views_section(page):
    """A second view pushed by a button-like box and popped by back (Alt+Left)."""

    def close_second(e=None):
        if len(page.views) > 1:
            page.views.pop()
            page.update()

    def open_second(e):
        if len(page.views) > 1:
            return
        back = zorv.Container(
            padding=12, border_radius=20, bgcolor="primary", tooltip="Or press Alt+Left",
            content=zorv.Text(value="Back", color="onPrimary", weight="bold"),
            on_click=close_second)
        page.views.append(zorv.View(route="/second", controls=[
            zorv.Text(value="The second view", size=24),
            zorv.Text(value="It came in with the theme's page transition."),
            back]))
        page.update()

    page.on_view_pop = lambda e: close_second()
    opener = zorv.Container(
        padding=12, border_radius=20, bgcolor="primary", on_click=open_second,
        tooltip={"message": "Shows the second view", "wait_duration": 300},
        badge="2",
        content=zorv.Text(value="Open the second view", color="onPrimary", weight="bold"))
    return section("Views", zorv.Row(spacing=24, controls=[
        opener,
        zorv.Container(width=40, height=40, border_radius=8, bgcolor="amber",
                       tooltip="A box with a dot badge",
                       badge=zorv.Badge(small_size=10))]))


def text_fields_section():
    echo = zorv.Text(value="Submitted: ")

    def submitted(e):
        echo.value = "Submitted: " + (e.data or "")
        echo.update()

    digits = {"regex_string": "^[0-9]*$"}
    # On the surface color, so that the filled field's container shows.
    fields = zorv.Container(padding=12, border_radius=8, bgcolor="surface", content=zorv.Column(
        spacing=12, controls=[
            zorv.Row(spacing=16, vertical_alignment="start", controls=[
                zorv.TextField(label="Outlined", helper="Helper text", hint_text="Type here",
                               on_submit=submitted),
                zorv.TextField(label="Filled", border="underline", filled=True, max_length=20,
                               prefix_icon=zorv.Icons.search),
            ]),
            zorv.Row(spacing=16, vertical_alignment="start", controls=[
                zorv.TextField(label="Underlined", border="underline", value="wrong",
                               error="Not a valid entry"),
                zorv.TextField(label="Disabled", value="Can't touch this", disabled=True),
            ]),
            zorv.Row(spacing=16, vertical_alignment="start", controls=[
                zorv.TextField(label="Password", password=True, can_reveal_password=True,
                               value="secret"),
                zorv.TextField(label="Digits only", input_filter=digits, keyboard_type="number",
                               counter="{value_length} digits"),
            ]),
            zorv.Row(spacing=16, vertical_alignment="start", controls=[
                zorv.TextField(label="Notes", multiline=True, min_lines=2, max_lines=4,
                               capitalization="sentences"),
                zorv.TextField(label="Full name", capitalization="words", prefix="Name: ",
                               dense=True),
            ]),
            zorv.AutofillGroup(content=zorv.Row(spacing=16, controls=[
                zorv.CupertinoTextField(placeholder_text="iOS-style field",
                                        clear_button_visibility_mode="editing", value="Clear me",
                                        autofill_hints=["email"]),
                zorv.CupertinoTextField(placeholder_text="Placeholder", autofill_hints="password",
                                        password=True),
            ])),
    ]))
    return section("Text fields", fields, echo)


def main(page):
    page.title = "Hello"
    # The gallery is taller than the window: the root view scrolls.
    page.view.scroll = "auto"
    page.view.floating_action_button = zorv.FloatingActionButton(icon=zorv.Icons.add)
    page.add(zorv.Column(spacing=16, controls=[
        text_section(), icons_section(), layout_section(), interaction_section(),
        counter_section(), input_section(), text_fields_section(), views_section(page),
    ]))


zorv.app(main)
