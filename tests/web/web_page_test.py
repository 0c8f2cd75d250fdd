#!/usr/bin/env python3
"""The page as a whole in headless Chromium: its layout, the start field's
pixels, random fields and steps bit for bit as computed independently, one
generation behind, the one file's size and policy, and the page on a narrow
screen and from a web server.

  web_page_test.py PAGE.html"""

import functools
import http.server
import os
import pathlib
import sys
import threading

from webtest import *  # noqa: F403
from webtest import (BUTTONS, CELLS_ORIGIN, CLIENT_SIZE, FIELD, SILVER, WHITE, cell_centre, field_difference,
                     focused, open_page, page_size, page_url, read_field, run, states_by_name, stop_animation)

POLICY = ("default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; style-src 'unsafe-inline';"
          " img-src data:; connect-src data:")
SIZE_LIMIT = 150 * 1024


def rect_of(page, selector):
    return tuple(round(v) for v in page.evaluate(
        "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
        " return [r.left, r.top, r.width, r.height]; })()" % json.dumps(selector)))


def layout(checks, page):
    checks.check(rect_of(page, "#Spielfeld") == FIELD, "the field with its edge at %s" % (FIELD,))
    canvas = rect_of(page, "#picture")
    checks.check(canvas == CELLS_ORIGIN + CLIENT_SIZE, "the cells' canvas at %s" % (canvas,))
    for name, caption, letter, rect in BUTTONS:
        got = rect_of(page, "#" + name)
        checks.check(got == rect, "%s at %s (got %s)" % (name, rect, got))
        shown = page.evaluate("(() => { const b = document.getElementById(%s);"
                              " return [b.tagName, b.textContent, b.querySelector('u').textContent,"
                              " b.scrollWidth <= b.clientWidth]; })()" % json.dumps(name))
        checks.check(shown == ["BUTTON", caption, letter, True],
                     "%s: a button \"%s\", %s underlined, the caption fits (%s)" % (name, caption, letter, shown))
    checks.check(focused(page) == "btnNext", "btnNext has the focus at the start")


def start_picture(checks, page):
    field, fault = read_field(page)
    checks.check(not field_difference(field, field_model.start_field()) and not fault,
                 "the start field: the top-left cell red, every other black, silver lines %s"
                 % (fault or field_difference(field, field_model.start_field())))
    width, height, rgba = page.canvas_pixels("picture")
    image = (width, height, rgba)
    strips = {pixel(image, x, y) for x in range(800, 805) for y in range(0, 484, 7)}
    strips |= {pixel(image, x, y) for x in range(0, 800, 7) for y in range(480, 484)}
    checks.check(strips == {WHITE}, "the strips right of and below the cells are white (%s)" % strips)
    checks.check([pixel(image, 9, 0), pixel(image, 0, 19), pixel(image, 8, 18)] == [SILVER, SILVER, (255, 0, 0)],
                 "cell 0,0: silver right and bottom lines, red inside")
    across = page.screenshot(clip=(0, 200, 809, 1))
    down = page.screenshot(clip=(300, 0, 1, 488))
    edge = [pixel(across, x, 0) for x in (0, 1, 807, 808)] + [pixel(down, 0, y) for y in (0, 1, 486, 487)]
    sunken = [(128, 128, 128), (64, 64, 64), SILVER, WHITE] * 2
    checks.check(edge == sunken, "a sunken edge: dark above and left, light below and right (%s)" % edge)


def random_fields_and_steps(checks, page):
    stop_animation(page)
    twister = field_model.Twister(0)
    for fill in range(1, 4):
        page.press("z")
        want = field_model.random_field(twister)
        field, fault = read_field(page)
        checks.check(not fault and not field_difference(field, want),
                     "random fill %d bit for bit as MT19937 gives it %s" % (fill, fault or field_difference(field, want)))
    named, wrong = states_by_name(page)
    checks.check(not wrong and not field_difference(named, want),
                 "every cell named with its place and colour %s" % (wrong[:3] or field_difference(named, want)))
    first = field_model.step(want)
    second = field_model.step(first)
    page.press("n")
    field, _ = read_field(page)
    checks.check(not field_difference(field, want), "a step shows the field it started from (one behind)")
    page.press("n")
    field, _ = read_field(page)
    checks.check(not field_difference(field, first), "the next step shows the first generation")
    page.press("p")
    field, _ = read_field(page)
    checks.check(not field_difference(field, second), "Stopp shows the newest generation")
    x, y = cell_centre(40, 12)
    page.click(x, y)
    page.press("p")
    field, _ = read_field(page)
    checks.check(field and field[12][40] == 7, "Stopp keeps a cell marked while stopped")
    page.press("l")
    field, _ = read_field(page)
    checks.check(not field_difference(field, field_model.empty()), "leer: every cell black")


def one_file(checks, page):
    size = page_size()
    checks.check(size <= SIZE_LIMIT, "the page is %d bytes, at most %d" % (size, SIZE_LIMIT))
    head = page.evaluate("[document.querySelector('meta[http-equiv=Content-Security-Policy]').content,"
                         " document.querySelector('link[rel=icon]').getAttribute('href'),"
                         " document.scripts.length, [...document.scripts].every(s => !s.src)]")
    checks.check(head[0] == POLICY, "the page's policy: %s" % head[0])
    checks.check(head[1] == "data:,", "an empty icon, which needs no request")
    checks.check(head[3], "every script inline")
    blocked = page.evaluate("""new Promise((resolve) => {
        const seen = [];
        document.addEventListener('securitypolicyviolation', (e) => seen.push(e.violatedDirective));
        fetch('http://127.0.0.1:9/').then(() => resolve(['fetched', seen]),
            () => setTimeout(() => resolve(['refused', seen]), 50));
    })""")
    checks.check(blocked[0] == "refused" and blocked[1], "the policy refuses a request (%s)" % blocked)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    requested = []

    def log_message(self, *args):
        pass

    def do_GET(self):
        QuietHandler.requested.append(self.path)
        super().do_GET()


def served(checks, browser):
    folder = str(pathlib.Path(sys.argv[1]).resolve().parent)
    name = os.path.basename(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        page = open_page(browser, "http://127.0.0.1:%d/%s" % (server.server_address[1], name))
        field, fault = read_field(page)
        checks.check(not fault and not field_difference(field, field_model.start_field()),
                     "served by a plain web server, the page shows the start field")
        checks.check(QuietHandler.requested == ["/" + name], "it asks the server for itself alone (%s)"
                     % QuietHandler.requested)
    finally:
        server.shutdown()
        server.server_close()


def narrow_screen(checks):
    with Browser(width=600, height=700) as browser:
        page = open_page(browser)
        sizes = page.evaluate("[document.documentElement.scrollWidth, document.documentElement.clientWidth,"
                              " document.getElementById('picture').getBoundingClientRect().toJSON()]")
        box = sizes[2]
        checks.check(sizes[0] <= sizes[1] and box["right"] <= sizes[1] and box["width"] > 0.9 * sizes[1],
                     "on a 600 pixel wide screen the field fits its width (%s)" % sizes)
        scale = box["width"] / CLIENT_SIZE[0]
        page.click(box["left"] + (30 * 10 + 5) * scale, box["top"] + (5 * 20 + 10) * scale)
        current = page.evaluate("document.querySelector('#ariagrid [aria-selected=true]').getAttribute('aria-label')")
        checks.check(current == "Spalte 31, Zeile 6: rot", "a click on the scaled field marks its cell (%s)" % current)


def phone_at_load(checks):
    """A phone on its side loads the page: the first button has the focus,
    and nothing is scrolled to show it."""
    with Browser(width=740, height=360) as browser:
        page = browser.open("about:blank")
        page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        page.send("Emulation.setDeviceMetricsOverride", width=740, height=360, deviceScaleFactor=3, mobile=True)
        page.navigate(page_url())
        page.wait_for("document.documentElement.dataset.tavrin === 'running'")
        state = page.evaluate("[scrollX, scrollY, document.activeElement.id,"
                              " document.documentElement.scrollHeight <= innerHeight]")
        checks.check(state == [0, 0, "btnNext", True],
                     "a phone on its side: btnNext focused, the whole page on the screen, nothing scrolled (%s)"
                     % state)


def clean_console(checks):
    """Nothing in the console at the load and while the animation runs: a
    real error would not drown in the page's own."""
    with Browser(width=1300, height=700) as browser:
        page = browser.open(page_url(), wait=False)
        page.send("Log.enable")
        page.wait_for("document.documentElement.dataset.tavrin === 'running'", timeout=30)
        page.evaluate("document.getElementById('btnZufall').click()")
        page.evaluate("new Promise((done) => setTimeout(done, 300))")
        said = [e["params"] for e in page.events
                if e["method"] in ("Runtime.consoleAPICalled", "Runtime.exceptionThrown", "Log.entryAdded")]
        checks.check(not said, "the console stays clean at the load and while running (%s)" % said[:3])


def without_javascript(checks):
    with Browser(width=1300, height=700) as browser:
        page = browser.open("about:blank")
        page.send("Emulation.setScriptExecutionDisabled", value=True)
        page.navigate(page_url())
        # Scripts back on to read the page; it was loaded without them.
        page.send("Emulation.setScriptExecutionDisabled", value=False)
        said = page.evaluate("document.body.innerText")
        checks.check("tavrin braucht JavaScript" in said, "without JavaScript the page says so (%s)" % said.strip()[:80])


def without_webassembly(checks):
    with Browser(width=1300, height=700) as browser:
        page = browser.open(page_url(), before_load="delete window.WebAssembly;")
        page.wait_for("document.documentElement.dataset.tavrin === 'stopped'")
        said = page.evaluate("document.body.innerText")
        checks.check("WebAssembly" in said and "tavrin braucht" in said,
                     "without WebAssembly the page says so (%s)" % said.strip()[:80])


def main():
    checks = Checks()
    with Browser(width=1300, height=700) as browser:
        page = open_page(browser, probe=False)
        run(checks, [layout, start_picture, one_file, random_fields_and_steps], page)
        run(checks, [served], browser)
    run(checks, [narrow_screen, phone_at_load, clean_console, without_javascript, without_webassembly])
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
