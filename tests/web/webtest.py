"""What the web tests share: the page under test, a Chromium of the test's
own, the timers the page sets counted from outside it, and the field read
back from the canvas's pixels.

Every test script takes the page's path as its one argument."""

import json
import os
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from browser import Browser, BrowserError, pixel, wait_until  # noqa: E402,F401
from e2e_desktop import Checks  # noqa: E402,F401
import field_model  # noqa: E402

# The window's client area at 1:1 CSS pixels, written out here: the field
# with its two-pixel sunken edge at the top left, its cells from (2, 2);
# the button bar along the bottom.
FIELD = (0, 0, 809, 488)
CELLS_ORIGIN = (2, 2)
CLIENT_SIZE = (805, 484)
WINDOW = (1236, 621)
BUTTONS = [  # id, caption, access letter as shown, page rectangle
    ("btnNext", "Nächster Zeittakt", "N", (8, 575, 89, 33)),
    ("btnStart", "Start", "S", (110, 575, 89, 33)),
    ("btnStopp", "Stopp", "p", (206, 574, 89, 33)),
    ("btnLeer", "leer", "l", (310, 574, 89, 33)),
    ("btnZufall", "Zufall", "Z", (408, 574, 89, 33)),
]
SILVER = (192, 192, 192)
WHITE = (255, 255, 255)

# Installed before the page's own script: every timer and animation frame
# the page asks for, counted, and the moments each was due.
TIMER_PROBE = """(() => {
    const live = new Set();
    const log = [];
    const now = () => performance.now();
    const setT = window.setTimeout, clearT = window.clearTimeout;
    const setI = window.setInterval, clearI = window.clearInterval;
    const raf = window.requestAnimationFrame, caf = window.cancelAnimationFrame;
    window.setTimeout = function (fn, delay, ...rest) {
        const id = setT.call(window, (...a) => {
            live.delete('t' + id);
            log.push({kind: 'fire', at: now()});
            if (typeof fn === 'function') fn(...a);
        }, delay, ...rest);
        live.add('t' + id);
        log.push({kind: 'timeout', at: now(), due: now() + Math.max(0, Number(delay) || 0)});
        return id;
    };
    window.clearTimeout = (id) => { live.delete('t' + id); clearT.call(window, id); };
    window.setInterval = function (...a) {
        const id = setI.apply(window, a);
        live.add('i' + id);
        log.push({kind: 'interval', at: now()});
        return id;
    };
    window.clearInterval = (id) => { live.delete('i' + id); clearI.call(window, id); };
    window.requestAnimationFrame = (fn) => {
        const id = raf.call(window, (t) => { live.delete('r' + id); fn(t); });
        live.add('r' + id);
        log.push({kind: 'frame', at: now()});
        return id;
    };
    window.cancelAnimationFrame = (id) => { live.delete('r' + id); caf.call(window, id); };
    window.__timers = {live, log};
})();"""


def page_url():
    return pathlib.Path(sys.argv[1]).resolve().as_uri()


def open_page(browser, url=None, probe=True):
    """The page in a new tab, once it runs."""
    page = browser.open(url or page_url(), before_load=TIMER_PROBE if probe else None)
    page.wait_for("document.documentElement.dataset.tavrin === 'running'")
    return page


def live_timers(page):
    return page.evaluate("window.__timers.live.size")


def timer_log(page):
    return page.evaluate("window.__timers.log")


def cell_centre(col, row, origin=CELLS_ORIGIN):
    """A cell's centre on the page, in CSS pixels."""
    return origin[0] + col * 10 + 5, origin[1] + row * 20 + 10


def read_field(page):
    """The field the canvas shows, as states (rows of columns), and a
    description of the first pixel that is neither its cell's colour nor a
    silver line where the lines run ("" when none)."""
    width, height, rgba = page.canvas_pixels("picture")
    if (width, height) != CLIENT_SIZE:
        return None, "canvas is %dx%d" % (width, height)
    states = {bytes(colour) + b"\xff": state for state, colour in enumerate(field_model.COLOURS)}
    silver = bytes(SILVER) + b"\xff"
    field = field_model.empty()
    stride = width * 4
    for row in range(field_model.ROWS):
        top = row * 20 * stride
        colours = []
        for col in range(field_model.COLUMNS):
            colour = rgba[top + col * 40:top + col * 40 + 4]
            if colour not in states:
                return None, "cell %d,%d shows %s" % (col, row, tuple(colour[:3]))
            field[row][col] = states[colour]
            colours.append(colour)
        inside = b"".join(colour * 9 + silver for colour in colours)
        for y in range(20):
            want = silver * 800 if y == 19 else inside
            got = rgba[top + y * stride:top + y * stride + 3200]
            if got != want:
                x = next(i for i in range(0, 3200, 4) if got[i:i + 4] != want[i:i + 4]) // 4
                return None, "pixel %d,%d is %s, not %s" % (x, row * 20 + y, tuple(got[x * 4:x * 4 + 3]),
                                                              tuple(want[x * 4:x * 4 + 3]))
    return field, ""


def field_difference(got, want):
    """"" when equal, else the first cell that differs."""
    if got is None:
        return "no field"
    for row in range(field_model.ROWS):
        for col in range(field_model.COLUMNS):
            if got[row][col] != want[row][col]:
                return "cell %d,%d is %d, not %d" % (col, row, got[row][col], want[row][col])
    return ""


def states_by_name(page):
    """The field as the ARIA grid names it, and the names that do not fit
    their place."""
    names = page.evaluate("Array.from(document.querySelectorAll('#ariagrid [role=gridcell]'),"
                          " c => c.getAttribute('aria-label'))")
    field = field_model.empty()
    wrong = []
    for index, name in enumerate(names):
        col, row = index % field_model.COLUMNS, index // field_model.COLUMNS
        prefix = "Spalte %d, Zeile %d: " % (col + 1, row + 1)
        colour = name[len(prefix):] if name and name.startswith(prefix) else None
        if colour not in field_model.NAMES:
            wrong.append(name)
        else:
            field[row][col] = field_model.NAMES.index(colour)
    return field, wrong


def focused(page):
    """The focused element's id, or its cell index in the grid."""
    return page.evaluate("(() => { const e = document.activeElement;"
                         " return e && e.dataset.index !== undefined ? 'cell ' + e.dataset.index"
                         " : e ? e.id || e.tagName : null; })()")


def stop_animation(page):
    page.evaluate("document.getElementById('btnStopp').click()")


def run(checks, cases, *args):
    """Runs each case with the arguments; a case that raises is one failed
    check, and the others still run."""
    for case in cases:
        try:
            case(checks, *args)
        except Exception as error:
            checks.check(False, "%s raised %s: %s" % (case.__name__, type(error).__name__, error))


# The colours a sharp field can show: the sixteen states', the silver lines
# and the white strips. Any other is a blend of two.
SHARP_COLOURS = [tuple(c) for c in field_model.COLOURS] + [SILVER, WHITE]

# The canvas's place and size on the page (CSS pixels), its backing store,
# the pixel ratio, and how the page fitted itself.
CANVAS_STATE = """(() => { const c = document.getElementById('picture'); const r = c.getBoundingClientRect();
    return {left: r.left, top: r.top, width: r.width, height: r.height, backing: [c.width, c.height],
            ratio: devicePixelRatio, viewport: [document.documentElement.clientWidth, innerHeight],
            scrolled: [scrollX, scrollY]}; })()"""


def sharpness_faults(image, field, backing=None):
    """What is not sharp in a picture of the canvas's device pixels showing
    the field (all of them, or the top rows of a backing store that large):
    colours that blend two, cells not showing their state at their centre,
    vertical lines not one run of whole device pixels each. [] when sharp."""
    width, height, rgba = image
    full = backing or (width, height)
    faults = []
    colours = {int.from_bytes(bytes(c) + b"\xff", "little") for c in SHARP_COLOURS}
    seen = set(memoryview(rgba).cast("I"))
    blends = seen - colours
    if blends:
        share = sum(1 for v in memoryview(rgba).cast("I") if v in blends) / (width * height)
        faults.append("%.1f %% of its device pixels blend two colours, e.g. %s"
                      % (100 * share, [tuple(v.to_bytes(4, "little")[:3]) for v in list(blends)[:3]]))
    sx, sy = full[0] / CLIENT_SIZE[0], full[1] / CLIENT_SIZE[1]
    wrong = [(col, row) for row in range(field_model.ROWS) for col in range(field_model.COLUMNS)
             if int((row * 20 + 9.5) * sy) < height and pixel(image, int((col * 10 + 4.5) * sx), int((row * 20 + 9.5) * sy))
             != field_model.COLOURS[field[row][col]]]
    if wrong:
        faults.append("cells not showing their state: %s" % wrong[:4])
    # Each cell's right line: one run of silver, as wide as a client pixel is
    # shown (whole device pixels), once per column.
    runs, length = [], 0
    y = int(9.5 * sy)
    for x in range(width):
        if pixel(image, x, y) == SILVER:
            length += 1
        elif length:
            runs.append(length)
            length = 0
    whole = {int(sx), int(sx) + 1} if sx >= 1 else {1}
    if len(runs) < 79 or not set(runs) <= whole:
        faults.append("the vertical lines are not 80 runs of %s device pixels: %d runs of %s"
                      % (sorted(whole), len(runs), sorted(set(runs))))
    return faults



def screenshot_faults(screen, state, field):
    """sharpness_faults of the canvas as a screenshot of the viewport
    (width, height, RGBA bytes) shows it, CANVAS_STATE giving its place:
    all of it, or its top rows where the window is shorter."""
    ratio = state["ratio"]
    left, top = round(state["left"] * ratio), round(state["top"] * ratio)
    backing = state["backing"]
    rows = min(backing[1], screen[1] - top)
    rgba = b"".join(screen[2][((top + y) * screen[0] + left) * 4:((top + y) * screen[0] + left + backing[0]) * 4]
                    for y in range(rows))
    return sharpness_faults((backing[0], rows, rgba), field, backing)

def page_size():
    return os.path.getsize(sys.argv[1])


__all__ = ["Browser", "BrowserError", "Checks", "json", "field_model", "pixel", "wait_until"]
