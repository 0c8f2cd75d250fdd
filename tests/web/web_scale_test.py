#!/usr/bin/env python3
"""The field sharp at any device pixel ratio: the canvas has one backing
pixel per device pixel, and on screen every pixel of the field is a cell's
colour, a silver line or the white strips, never a blend of two; each
cell shows its state. Pixel ratios 2 and 1.25 from the start, and 1.5
reached while the page runs (as a zoom does).

  web_scale_test.py PAGE.html"""

from webtest import *  # noqa: F403
from webtest import CELLS_ORIGIN, CLIENT_SIZE, SILVER, WHITE, open_page, run, stop_animation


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


def main():
    checks = Checks()
    for ratio in (2, 1.25):
        run(checks, [fixed_ratio], ratio)
    run(checks, [zoomed_while_running])
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
