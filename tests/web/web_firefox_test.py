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
from webtest import CANVAS_STATE, screenshot_faults  # noqa: E402

# Windows (CSS pixels at zoom 100 %), pixel ratio and zoom, emulated
# through BiDi's setViewport (a zoom: that many CSS pixels fewer, a ratio
# that much larger). Firefox has no touch screen to emulate here.
WINDOWS = [(700, 600, 1, 1), (800, 600, 2, 1), (360, 740, 3, 1), (1000, 700, 1.5, 1), (1300, 700, 1, 2),
           (1300, 700, 1, 0.5), (1300, 700, 1.25, 1.1)]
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


def sharp_everywhere(browser):
    browser.evaluate("document.getElementById('btnStopp').click(), document.getElementById('btnZufall').click()")
    field = model.random_field(model.Twister(0))
    for width, height, ratio, zoom in WINDOWS:
        name = "Firefox, %dx%d at ratio %s, zoom %d %%" % (width, height, ratio, zoom * 100)
        browser.command("browsingContext.setViewport", {
            "context": browser.context, "viewport": {"width": round(width / zoom), "height": round(height / zoom)},
            "devicePixelRatio": ratio * zoom})
        browser.wait_for("innerWidth === %d && devicePixelRatio === %s" % (round(width / zoom), ratio * zoom), 5)
        browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
        state = browser.evaluate(CANVAS_STATE)
        dpr = state["ratio"]
        shown = [state["width"] * dpr, state["height"] * dpr]
        check(state["backing"] == [round(v) for v in shown] and all(abs(v - round(v)) < 0.1 for v in shown),
              "%s: the backing store is the %s device pixels shown (%s)" % (name, shown, state["backing"]))
        faults = screenshot_faults(decode_png(browser.screenshot()), state, field)
        check(not faults, "%s: the field sharp on screen %s" % (name, faults))
        check(state["left"] >= 0 and state["left"] + state["width"] <= state["viewport"][0],
              "%s: the field within the window's width" % name)


if __name__ == "__main__":
    browser = Firefox(width=1400, height=800)  # the whole page at 1:1
    try:
        main(browser)
        sharp_everywhere(browser)
    except Exception as error:  # noqa: BLE001 - a failure the tally reports
        check(False, f"the test ran to its end: {type(error).__name__}: {error}")
    finally:
        browser.close()
    sys.exit(checks.summary())
