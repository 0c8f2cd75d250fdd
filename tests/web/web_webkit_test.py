#!/usr/bin/python3
"""The page in WebKitGTK (the engine of Safari), through WebKitWebDriver
(tests/web/webkit.py), read from the X screen's pixels: it starts, the
field is sharp in a table of window sizes at pixel ratios 1 and 2, a click
marks, a right click leaves the next drag whole, a key and a wheel notch
move the mark. What WebKit's driver cannot do is said, not passed.

  web_webkit_test.py PAGE.html"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from webtest import CANVAS_STATE, CLIENT_SIZE, Checks, field_model, sharpness_faults, wait_until  # noqa: E402
import webkit  # noqa: E402

PAGE = "file://" + os.path.abspath(sys.argv[1])
checks = Checks()
check = checks.check

# Window (outer size, CSS pixels) per GDK scale: the desktop, a narrow
# desktop window, narrower than the field, a phone's width.
WINDOWS = {1: [(1300, 700), (1000, 700), (700, 600), (400, 700)], 2: [(1300, 700), (700, 600)]}
CURRENT = "Number(document.querySelector('#ariagrid [aria-selected=\"true\"]').dataset.index)"


def viewport_on_screen(browser):
    """Where the page's top-left corner is on the X screen, in device
    pixels (MiniBrowser's own bar lies above it)."""
    x, y, chrome, ratio = browser.value("[screenX, screenY, outerHeight - innerHeight, devicePixelRatio]")
    return round(x * ratio), round((y + chrome) * ratio)


def canvas_on_screen(browser):
    state = browser.value(CANVAS_STATE)
    origin = viewport_on_screen(browser)
    ratio = state["ratio"]
    backing = state["backing"]
    box = (origin[0] + round(state["left"] * ratio), origin[1] + round(state["top"] * ratio), backing[0],
           backing[1])
    return state, box


def sharp_in_windows(browser, scale):
    browser.value("document.getElementById('btnStopp').click(), document.getElementById('btnZufall').click()")
    field = field_model.random_field(field_model.Twister(0))
    for width, height in WINDOWS[scale]:
        name = "WebKit, ratio %d, window %dx%d" % (scale, width, height)
        browser.set_window(width, height)
        browser.wait_for("innerWidth === %d" % width, 10)
        browser.value("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
        state, box = canvas_on_screen(browser)
        shown = [state["width"] * state["ratio"], state["height"] * state["ratio"]]
        check(state["backing"] == [round(s) for s in shown] and all(abs(s - round(s)) < 0.1 for s in shown),
              "%s: the backing store is the %s device pixels shown (%s)" % (name, shown, state["backing"]))
        check(state["left"] >= 0 and state["left"] + state["width"] <= state["viewport"][0],
              "%s: the field within the window's width" % name)
        rows = min(box[3], webkit.SCREEN[1] - box[1])
        image = browser.screen((box[0], box[1], box[2], rows))
        check(not sharpness_faults(image, field, state["backing"]),
              "%s: the field sharp on screen %s" % (name, sharpness_faults(image, field, state["backing"])))


def input_sequence(browser):
    browser.set_window(1300, 700)
    browser.wait_for("innerWidth === 1300", 10)
    browser.value("document.getElementById('btnStopp').click(), document.getElementById('btnLeer').click()")
    left, top = browser.value("(() => { const r = document.getElementById('picture').getBoundingClientRect();"
                              " return [r.left, r.top]; })()")

    def centre(col, row):
        return left + 10 * col + 5, top + 20 * row + 10

    def red(col, row):
        return browser.value("Module.page.aria.cells[%d].getAttribute('aria-label').endsWith(': rot')" % (row * 80 + col))

    browser.click(*centre(5, 3))
    check(browser.wait_for("%s === %d" % (CURRENT, 3 * 80 + 5), 5) and red(5, 3), "WebKit: a click marks its cell")
    browser.click(*centre(20, 5), button="right")
    check(not red(20, 5), "WebKit: a right click marks nothing")
    browser.mouse([("move", *centre(30, 8)), ("down", "left"), ("move", *centre(31, 8)), ("move", *centre(33, 9)),
                   ("up", "left")])
    check(browser.wait_for("%s === %d" % (CURRENT, 9 * 80 + 33), 5) and red(30, 8) and red(31, 8) and red(33, 9),
          "WebKit: after a right click the next drag marks every cell it passes")
    browser.key("ArrowRight")
    check(browser.wait_for("%s === %d" % (CURRENT, 9 * 80 + 34), 5), "WebKit: Right moves the mark")
    browser.wheel(*centre(34, 9), 120)
    check(browser.wait_for("%s === %d" % (CURRENT, 10 * 80 + 34), 5), "WebKit: a wheel notch moves the mark one row")
    state, box = canvas_on_screen(browser)
    image = browser.screen(box)
    field = field_model.empty()
    for col, row in [(5, 3), (30, 8), (31, 8), (33, 9), (34, 9), (34, 10)]:
        field[row][col] = 7
    check(not sharpness_faults(image, field), "WebKit: the screen shows those marks %s"
          % sharpness_faults(image, field))
    print("NOTE  WebKit: not tested here: a finger (its WebDriver sends touch as the mouse), pixel ratios other than"
          " whole numbers and the browser's zoom (GDK_SCALE is whole; Ctrl+wheel zooms MiniBrowser itself)",
          flush=True)


def main():
    if not webkit.available():
        check(False, "WebKitWebDriver and MiniBrowser are installed (webkit2gtk-driver)")
        return
    for scale in WINDOWS:
        browser = webkit.WebKit(width=1300, height=700, scale=scale)
        try:
            browser.open(PAGE)
            check(browser.wait_for("document.documentElement.dataset.tavrin === 'running'", 30),
                  "WebKit, ratio %d: the page starts" % scale)
            state, box = canvas_on_screen(browser)
            image = browser.screen(box)
            check(not sharpness_faults(image, field_model.start_field()),
                  "WebKit, ratio %d: the start field on screen, the top-left cell red %s"
                  % (scale, sharpness_faults(image, field_model.start_field())))
            if scale == 1:
                input_sequence(browser)
            sharp_in_windows(browser, scale)
        except Exception as error:  # noqa: BLE001 - a failure the tally reports
            check(False, "WebKit, ratio %d: the test ran to its end: %s: %s" % (scale, type(error).__name__, error))
        finally:
            browser.close()


if __name__ == "__main__":
    main()
    sys.exit(checks.summary())
