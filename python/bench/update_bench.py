#!/usr/bin/python3
"""How much one property change costs on a big page, against sending the page the first time.

    PYTHONPATH=python /usr/bin/python3 python/bench/update_bench.py [--controls 10000]

Both figures include encoding the messages to bytes, as they would go on the socket.
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import zorv  # noqa: E402
from zorv.session import Session  # noqa: E402
from zorv_peer import codec  # noqa: E402


def build(count, rows):
    """The page's main; the controls are made beforehand, so that only sending is timed."""
    state = {"texts": []}
    per_row = count // rows
    columns = []
    for r in range(rows):
        texts = [zorv.Text(value="item %d.%d" % (r, i), size=14) for i in range(per_row)]
        state["texts"] += texts
        columns.append(zorv.Column(controls=texts, spacing=4))
    row = zorv.Row(controls=columns)

    def main(page):
        page.add(row)
    return main, state


def measure(count, rows, repeat):
    first, single = [], []
    sizes = {}
    for _ in range(repeat):
        main, state = build(count, rows)
        sent = []

        def sink(action, body):
            sent.append(len(codec.pack([int(action), body])))
        session = Session(main, sink)
        start = time.perf_counter()
        session.start({"page": {"route": "/"}})
        first.append(time.perf_counter() - start)
        sizes["first"] = sum(sent)
        sent.clear()
        target = state["texts"][count // 2]
        start = time.perf_counter()
        target.value = "changed"
        session.page.update()
        single.append(time.perf_counter() - start)
        sizes["single"] = sum(sent)
    return statistics.median(first), statistics.median(single), sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--controls", type=int, default=10000)
    parser.add_argument("--rows", type=int, default=100)
    parser.add_argument("--repeat", type=int, default=5)
    args = parser.parse_args()
    first, single, sizes = measure(args.controls, args.rows, args.repeat)
    print("page of %d controls: first send %.1f ms (%d bytes); one property update %.3f ms "
          "(%d bytes); ratio %.0fx" % (args.controls, first * 1000, sizes["first"],
                                       single * 1000, sizes["single"], first / single))


if __name__ == "__main__":
    main()
