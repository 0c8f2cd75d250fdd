#!/usr/bin/env python3
"""The field sharp at any device pixel ratio, window size and zoom: the
canvas has one backing pixel per device pixel, and on screen every pixel of
the field is a cell's colour, a silver line or the white strips, never a
blend of two; each cell shows its state. Pixel ratios 2 and 1.25 from the
start, and 1.5 reached while the page runs (as a zoom does); then a table
of windows (desktop, narrow, phones and tablets with touch, zoomed from 50
to 300 %), each read from the screen's pixels. A zoom is what the browser
gives the page then: a window that many CSS pixels smaller, a pixel ratio
that much larger.

  web_scale_test.py PAGE.html"""

from webtest import *  # noqa: F403
from webtest import (CANVAS_STATE, CELLS_ORIGIN, CLIENT_SIZE, SILVER, WHITE, open_page, run, screenshot_faults,
                     stop_animation)

# Window (CSS pixels at zoom 100 %), the screen's pixel ratio, the zoom,
# a touch screen.
WINDOWS = [
    (1000, 700, 1, 1, False),     # a narrow desktop window: the field at its size
    (700, 600, 1, 1, False),      # narrower than the field: fitted
    (1000, 700, 2, 1, False),
    (1300, 700, 1, 2, False),     # zoomed
    (1300, 700, 1, 3, False),
    (1300, 700, 1, 0.5, False),
    (1300, 700, 1.25, 1.1, False),
    (1236, 621, 1, 1.5, False),
    (320, 568, 2, 1, True),       # phones, either way round
    (360, 740, 3, 1, True),
    (740, 360, 3, 1, True),
    (768, 1024, 2, 1, True),      # tablets
    (1024, 768, 2, 1, True),
]
TOUCH_TARGET = 24
BUTTON_HEIGHT = 33
FONT_SIZE = 12

def check_sharp(checks, page, ratio):
    stop_animation(page)
    page.press("z")
    twister = field_model.Twister(0)
    field = field_model.random_field(twister)
    backing = page.evaluate("[document.getElementById('picture').width, document.getElementById('picture').height]")
    want = [round(CLIENT_SIZE[0] * ratio), round(CLIENT_SIZE[1] * ratio)]
    checks.check(backing == want, "ratio %s: the canvas has %s device pixels (%s)" % (ratio, want, backing))
    shot = page.screenshot(clip=CELLS_ORIGIN + CLIENT_SIZE)
    width, height, rgba = shot
    allowed = {bytes(c) + b"\xff" for c in field_model.COLOURS} | {bytes(SILVER) + b"\xff", bytes(WHITE) + b"\xff"}
    seen = {rgba[i:i + 4] for i in range(0, len(rgba), 4)}
    blends = seen - allowed
    checks.check(not blends, "ratio %s: no pixel blends two colours (%d kinds: %s)"
                 % (ratio, len(blends), [tuple(b[:3]) for b in list(blends)[:4]]))
    wrong = []
    for row in range(field_model.ROWS):
        for col in range(field_model.COLUMNS):
            x, y = int((col * 10 + 4) * ratio), int((row * 20 + 9) * ratio)
            if pixel(shot, x, y) != field_model.COLOURS[field[row][col]]:
                wrong.append((col, row))
    checks.check((width, height) == tuple(want) and not wrong,
                 "ratio %s: every cell shows its state (%s)" % (ratio, wrong[:4]))
    # Each cell's line is one run of silver device pixels, as wide as the
    # ratio makes one pixel, and lies where the cells' edges fall.
    line_runs = []
    run_length = 0
    for x in range(width):
        if pixel(shot, x, int(9 * ratio)) == SILVER:
            run_length += 1
        elif run_length:
            line_runs.append(run_length)
            run_length = 0
    checks.check(len(line_runs) >= 79 and set(line_runs) <= {int(ratio), int(ratio) + 1},
                 "ratio %s: 80 vertical lines of whole device pixels (%s)" % (ratio, sorted(set(line_runs))))


def fixed_ratio(checks, ratio):
    with Browser(width=1300, height=700, scale=ratio) as browser:
        page = open_page(browser, probe=False)
        check_sharp(checks, page, ratio)


def zoomed_while_running(checks):
    with Browser(width=1300, height=700) as browser:
        page = open_page(browser, probe=False)
        page.send("Emulation.setDeviceMetricsOverride", width=1300, height=700, deviceScaleFactor=1.5, mobile=False)
        page.wait_for("document.getElementById('picture').width === %d" % round(CLIENT_SIZE[0] * 1.5))
        check_sharp(checks, page, 1.5)


def fitted_and_zoomed(checks, ratio, windows):
    """The windows of one device pixel ratio (the screen's times the zoom),
    in a Chromium at that ratio (an emulated ratio is not drawn as a real
    one), each window's size emulated."""
    # A window no smaller than any of the emulated ones (else the picture
    # taken is scaled).
    size = [max(round(w[i] / w[3]) for w in windows) for i in (0, 1)]
    with Browser(width=round(size[0] * ratio), height=round(size[1] * ratio), scale=ratio) as browser:
        page = open_page(browser, probe=False)
        stop_animation(page)
        page.evaluate("document.getElementById('btnZufall').click()")
        field = field_model.random_field(field_model.Twister(0))
        for width, height, screen_ratio, zoom, touch in windows:
            name = "%dx%d at ratio %s, zoom %d %%%s" % (width, height, screen_ratio, zoom * 100,
                                                       ", touch" if touch else "")
            page.send("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)
            page.send("Emulation.setDeviceMetricsOverride", width=round(width / zoom), height=round(height / zoom),
                      deviceScaleFactor=0, mobile=touch)
            page.wait_for("innerWidth === %d" % round(width / zoom))
            page.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
            state = page.evaluate(CANVAS_STATE)
            dpr = state["ratio"]
            shown = [state["width"] * dpr, state["height"] * dpr]
            checks.check(all(abs(s - round(s)) < 0.1 for s in shown) and state["backing"] == [round(s) for s in shown],
                         "%s: the canvas's backing store is the %s device pixels it is shown at (%s)"
                         % (name, [round(s, 2) for s in shown], state["backing"]))
            # What the screen shows of the canvas (all of it, or its top
            # where the window is shorter).
            faults = screenshot_faults(page.screenshot(), state, field)
            checks.check(not faults, "%s: the field sharp on screen %s" % (name, faults))
            viewport = state["viewport"]
            checks.check(state["left"] >= 0 and state["left"] + state["width"] <= viewport[0] and
                         state["scrolled"] == [0, 0], "%s: the field within the window's width, nothing scrolled (%s)"
                         % (name, [round(state["left"]), round(state["left"] + state["width"]), viewport]))
            buttons = page.evaluate("Array.from(document.querySelectorAll('#pnlBottom button'), (b) => {"
                                    " const r = b.getBoundingClientRect(); return [r.left, r.top, r.width, r.height,"
                                    " parseFloat(getComputedStyle(b).fontSize)]; })")
            if touch:
                small = [b for b in buttons if b[2] < TOUCH_TARGET or b[3] < TOUCH_TARGET or b[0] + b[2] > viewport[0]
                         or b[1] + b[3] > viewport[1]]
                checks.check(not small, "%s: every button at least %d x %d and on the screen (%s)"
                             % (name, TOUCH_TARGET, TOUCH_TARGET, small))
            if zoom != 1:
                # The zoom is the user's: captions and buttons grow with it on
                # the screen, the field no smaller than at 100 %.
                on_screen = {(round(b[3] * dpr, 1), round(b[4] * dpr, 1)) for b in buttons}
                want = {(round(BUTTON_HEIGHT * dpr, 1), round(FONT_SIZE * dpr, 1))}
                checks.check(on_screen == want, "%s: the buttons and captions zoomed on screen (%s, want %s)"
                             % (name, on_screen, want))
                if zoom > 1:
                    checks.check(shown[0] >= CLIENT_SIZE[0] * screen_ratio,
                                 "%s: the field no smaller on screen than at 100 %% (%s)" % (name, shown[0]))
        page.send("Emulation.clearDeviceMetricsOverride")


def main():
    checks = Checks()
    for ratio in (2, 1.25):
        run(checks, [fixed_ratio], ratio)
    run(checks, [zoomed_while_running])
    by_ratio = {}
    for window in WINDOWS:
        by_ratio.setdefault(round(window[2] * window[3], 4), []).append(window)
    for ratio, windows in sorted(by_ratio.items()):
        run(checks, [fitted_and_zoomed], ratio, windows)
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
