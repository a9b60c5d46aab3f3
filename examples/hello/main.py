"""Hello: the demo application that ships with the shell, a gallery of the controls.

One section per family of controls; a family joins the gallery as the shell learns to draw it.
"""

import zorv


def section(title, *controls):
    return zorv.Container(
        padding=12,
        border_radius=8,
        bgcolor="surfaceVariant",
        content=zorv.Column(spacing=8, controls=[zorv.Text(value=title, size=18,
                                                           weight="bold"), *controls]))


def text_section():
    return section(
        "Text",
        zorv.Text(value="Hello from Python", size=24),
        zorv.Text(value="Italic and coloured", italic=True, color="blue"),
        zorv.Text(value="Selectable text", selectable=True))


def counter_section():
    clicks = zorv.Text(value="Clicks: 0")

    def click(e):
        clicks.value = "Clicks: %d" % (int(clicks.value.split(": ")[1]) + 1)
        clicks.update()

    return section("Buttons", clicks, zorv.Row(spacing=8, controls=[
        zorv.Button(content="Click me", on_click=click),
        zorv.FilledButton(content="Filled", on_click=click),
        zorv.OutlinedButton(content="Outlined", on_click=click),
    ]))


def layout_section():
    boxes = [zorv.Container(width=48, height=48, bgcolor=color, border_radius=6)
             for color in ("red", "green", "blue")]
    return section("Layout", zorv.Row(spacing=12, controls=boxes),
                   zorv.Stack(controls=[zorv.Container(width=120, height=40, bgcolor="amber"),
                                        zorv.Text(value="stacked", left=8, top=10)]))


def input_section():
    echo = zorv.Text(value="You typed: ")

    def typed(e):
        echo.value = "You typed: " + (e.control.value or "")
        echo.update()

    return section("Inputs", zorv.TextField(label="Your name", on_change=typed), echo,
                   zorv.Checkbox(label="A checkbox", value=False),
                   zorv.Slider(min=0, max=10, value=3))


def main(page):
    page.title = "Hello"
    page.add(zorv.Column(spacing=16, controls=[
        text_section(), counter_section(), layout_section(), input_section(),
    ]))


zorv.app(main)
