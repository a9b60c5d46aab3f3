#!/usr/bin/python3
"""A text field on the real window: real keys typed with xdotool reach the program as the
"value" update followed by the "change" event, Enter submits, a "value" patched by the
program shows in the field (the caret at its end, so the next key lands after it), and a click
elsewhere in the window while the field has the focus sends "tap_outside".

    text_field_test.py [unittest arguments]
"""

import os
import subprocess
import tempfile
import unittest

from e2e_test import BUNDLE_DIR, main, wait_for
from page_test import Screenshot, window_of
from zorv_run_test import PYTHON, Program

# Every change prints the event's text and the control's value at that moment: the value
# update arrives first, so the two agree. Enter replaces the text.
FIELD = """import zorv

def main(page):
    page.title = "Field"
    field = zorv.TextField(label="Name")

    def changed(e):
        print("change %r value %r" % (e.data, field.value), flush=True)

    def submitted(e):
        print("submit %r" % e.data, flush=True)
        field.value = "patched"
        page.update()

    def outside(e):
        print("tap outside", flush=True)

    field.on_change = changed
    field.on_submit = submitted
    field.on_tap_outside = outside
    page.add(field)

zorv.app(main)
"""


class TextFieldTest(unittest.TestCase):
    def test_typed_keys_send_value_then_change_and_a_patched_value_shows(self):
        root = tempfile.mkdtemp(prefix="text-field-e2e-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        path = os.path.join(root, "field.py")
        with open(path, "w") as f:
            f.write(FIELD)
        program = Program(self, [PYTHON, "-m", "zorv", "run", "--shell", BUNDLE_DIR, "--debug",
                                 path], root)
        window = window_of(program.shell_pid())
        # The view's padding is 10; the field is 300 wide and 56 high.
        wait_for(lambda: len(set(Screenshot(window).region(10, 10, 310, 66))) > 3,
                 "the field's outline and label")
        subprocess.run(["xdotool", "mousemove", "--window", window, "100", "38", "click", "1"],
                       check=True)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        before = Screenshot(window).region(10, 10, 310, 66)
        subprocess.run(["xdotool", "type", "--delay", "60", "ab"], check=True)
        program.wait_output("change 'ab' value 'ab'")
        lines = [l for l in program.output().splitlines() if l.startswith("change")]
        self.assertEqual(lines, ["change 'a' value 'a'", "change 'ab' value 'ab'"])

        subprocess.run(["xdotool", "key", "Return"], check=True)
        program.wait_output("submit 'ab'")
        # The patched text is on screen, and the next key goes after it.
        wait_for(lambda: Screenshot(window).region(10, 10, 310, 66) != before,
                 "the patched text")
        subprocess.run(["xdotool", "type", "--delay", "60", "!"], check=True)
        program.wait_output("change 'patched!' value 'patched!'")
        self.assertNotIn("tap outside", program.output())

        # A click on the empty page below the field, which keeps the focus.
        subprocess.run(["xdotool", "mousemove", "--window", window, "600", "400", "click", "1"],
                       check=True)
        program.wait_output("tap outside")
        subprocess.run(["xdotool", "type", "--delay", "60", "x"], check=True)
        program.wait_output("change 'patched!x' value 'patched!x'")
        self.assertEqual(program.output().count("tap outside"), 1)


if __name__ == "__main__":
    main()
