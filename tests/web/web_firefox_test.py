#!/usr/bin/python3
"""The page in Firefox ESR too, driven through WebDriver BiDi with real
input (tests/web/firefox.py): the start field on screen, a click marks, a
key moves the mark, no timer runs at rest, and the wheel moves the mark one
row per notch however Firefox measures it (114 pixels, or 3 or 6 lines once
a page reads deltaMode).
Usage: web_firefox_test.py PAGE"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import field_model as model  # noqa: E402
from browser import decode_png, pixel  # noqa: E402
from e2e_desktop import Checks  # noqa: E402
from firefox import Firefox  # noqa: E402

PAGE = "file://" + os.path.abspath(sys.argv[1])
checks = Checks()
check = checks.check

# Counts the callbacks of the page's timers and animation frames, installed
# before the page's own script.
TIMER_COUNTER = """
window.__callbacks = 0;
for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const plain = window[name];
    window[name] = function (f, ...rest) {
        return plain.call(window, typeof f === "function" ? (...a) => { window.__callbacks++; return f(...a); } : f,
                          ...rest);
    };
}
"""

CURRENT = "Number(document.querySelector('#ariagrid [aria-selected=\"true\"]').dataset.index)"


def main(browser):
    browser.preload(TIMER_COUNTER)
    browser.open(PAGE)
    check(browser.wait_for("document.documentElement.dataset.tavrin === 'running'", 30),
          "the page starts in Firefox")
    left, top = browser.evaluate("(() => { const r = document.getElementById('client').getBoundingClientRect();"
                                 " return [r.x, r.y]; })()")

    def centre(col, row):
        return left + 10 * col + 4, top + 20 * row + 9

    def field_on_screen():
        """Each cell's colour at its centre, row after row."""
        image = decode_png(browser.screenshot())
        return [[pixel(image, *map(round, centre(c, r))) for c in range(model.COLUMNS)] for r in range(model.ROWS)]

    def field_shows(field):
        return field_on_screen() == [[model.COLOURS[s] for s in row] for row in field]

    field = model.start_field()
    check(field_shows(field), "the start field: the top-left cell red, every other black")

    # Real input: a click marks its cell, a key moves the mark. Lone red
    # cells keep their state, so the running animation leaves them be.
    browser.click(*centre(5, 3))
    field[3][5] = 7
    end = time.monotonic() + 5
    while not field_shows(field) and time.monotonic() < end:
        time.sleep(0.1)
    check(field_shows(field), "a click marks the cell under the pointer")
    browser.key("ArrowRight")
    field[3][6] = 7
    check(browser.wait_for(f"{CURRENT} === {3 * 80 + 6}", 5) and field_shows(field),
          "Right moves the mark to the next cell")

    # At rest: the field steps to itself, so no timer runs.
    time.sleep(0.5)
    before = browser.evaluate("window.__callbacks")
    time.sleep(2)
    calls = browser.evaluate("window.__callbacks") - before
    check(calls == 0, f"at rest no timer runs: {calls} callbacks in 2 s")

    # The wheel: one row per notch, in pixels as Firefox sends a real
    # notch, and in lines as Firefox reports them to a page that asks.
    browser.wheel(*centre(6, 3), 0, 114)
    check(browser.wait_for(f"{CURRENT} === {4 * 80 + 6}", 5), "a notch of 114 pixels moves the mark one row down")
    for lines, row in ((3, 5), (6, 6), (-6, 5)):
        x, y = centre(6, row - 1 if lines > 0 else row + 1)
        browser.evaluate(f"document.getElementById('client').dispatchEvent(new WheelEvent('wheel', {{deltaY: {lines},"
                         f" deltaMode: 1, clientX: {x}, clientY: {y}, bubbles: true, cancelable: true}}))")
        check(browser.wait_for(f"{CURRENT} === {row * 80 + 6}", 5), f"a notch of {lines} lines moves the mark one row")


if __name__ == "__main__":
    browser = Firefox(width=1400, height=800)  # the whole page at 1:1
    try:
        main(browser)
    except Exception as error:  # noqa: BLE001 - a failure the tally reports
        check(False, f"the test ran to its end: {type(error).__name__}: {error}")
    finally:
        browser.close()
    sys.exit(checks.summary())
