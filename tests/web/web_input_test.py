#!/usr/bin/env python3
"""The pointer, the wheel, touch and the keys as the browser delivers them
(Input.dispatch*Event), and what they do to the field, the buttons and the
focus.

  web_input_test.py PAGE.html"""

from webtest import *  # noqa: F403
from webtest import cell_centre, focused, open_page, run, stop_animation
from browser import ALT, CTRL, SHIFT


def label(page, col, row):
    return page.evaluate("Module.page.aria.cells[%d].getAttribute('aria-label')" % (row * 80 + col))


def colour(page, col, row):
    return label(page, col, row).split(": ")[1]


def current(page):
    """The selected cell (col, row), from the grid's aria-selected."""
    index = page.evaluate("Number(document.querySelector('#ariagrid [aria-selected=true]').dataset.index)")
    return index % 80, index // 80


def shown(page, col, row):
    """The colour the canvas shows inside a cell (the page at ratio 1)."""
    return tuple(page.evaluate("Array.from(document.getElementById('picture').getContext('2d')"
                               ".getImageData(%d, %d, 1, 1).data.slice(0, 3))" % (col * 10 + 4, row * 20 + 9)))


def tab_stops(page):
    """The cells Tab can reach: the current one alone."""
    return page.evaluate("Module.page.aria.cells.filter((c) => c.tabIndex === 0).map((c) => Number(c.dataset.index))")


def coloured_cells(page):
    return page.evaluate("Module.page.aria.cells.filter((c) => !c.getAttribute('aria-label').endsWith('schwarz')).length")


def animation(page):
    """What the buttons' description says (the element they point to)."""
    return page.evaluate("(() => { const by = document.getElementById('btnNext').getAttribute('aria-describedby');"
                         " return by && document.getElementById(by).textContent; })()")


def fresh(page):
    """The field empty and stopped, the first cell current, btnNext focused."""
    stop_animation(page)
    page.evaluate("document.getElementById('btnLeer').click()")
    x, y = cell_centre(0, 0)
    page.click(x, y)
    page.evaluate("document.getElementById('btnLeer').click(); document.getElementById('btnNext').focus()")


def pointer(checks, page):
    fresh(page)
    x, y = cell_centre(10, 5)
    page.click(x, y)
    checks.check(current(page) == (10, 5) and colour(page, 10, 5) == "rot" and focused(page) == "cell 410",
                 "a left click marks its cell and gives the field the focus")
    for button in ("right", "middle"):
        x, y = cell_centre(20, 5)
        page.click(x, y, button=button)
        checks.check(current(page) == (10, 5) and colour(page, 20, 5) == "schwarz", "the %s button marks nothing" % button)
    page.evaluate("document.getElementById('btnLeer').click()")
    x, y = cell_centre(5, 3)
    page.mouse("mousePressed", x, y)
    # Right of the field, then below the window: the nearest edge cells.
    for (px, py), cell in [((cell_centre(6, 3)), (6, 3)), ((1000, cell_centre(0, 3)[1]), (79, 3)),
                           ((1000, 690), (79, 23)), ((cell_centre(40, 0)[0], 690), (40, 23))]:
        page.mouse("mouseMoved", px, py, buttons=1)
        checks.check(current(page) == cell and colour(page, *cell) == "rot",
                     "dragging to %s,%s marks cell %s" % (px, py, cell))
    page.mouse("mouseReleased", cell_centre(40, 0)[0], 690)
    checks.check(coloured_cells(page) == 5 and colour(page, 60, 10) == "schwarz",
                 "the drag marked the cells it was reported over, no more (%d)" % coloured_cells(page))
    page.mouse("mouseMoved", *cell_centre(50, 10), buttons=0)
    checks.check(current(page) == (40, 23), "after the release a move marks nothing")


def touch(checks, page):
    fresh(page)
    page.touch("touchStart", [cell_centre(30, 10)])
    page.touch("touchMove", [cell_centre(33, 11)])
    page.touch("touchEnd", [])
    checks.check([colour(page, 30, 10), colour(page, 33, 11), colour(page, 31, 10)] == ["rot", "rot", "schwarz"]
                 and current(page) == (33, 11), "a finger marks and drags as the left button does")
    checks.check(page.evaluate("window.scrollX + window.scrollY") == 0, "and scrolls nothing")
    # A second finger on the field while the first drags: the first goes
    # on, the second marks nothing.
    fresh(page)
    first, second = cell_centre(10, 3), cell_centre(50, 15)
    page.touch("touchStart", [first])
    page.touch("touchStart", [first, second])
    page.touch("touchMove", [first, cell_centre(52, 16)])
    page.touch("touchMove", [cell_centre(12, 4), cell_centre(52, 16)])
    page.touch("touchEnd", [])
    marked = [colour(page, *cell) for cell in [(10, 3), (12, 4), (50, 15), (52, 16)]]
    checks.check(marked == ["rot", "rot", "schwarz", "schwarz"] and current(page) == (12, 4),
                 "a second finger does not take over the first one's drag (%s)" % marked)


def wheel(checks, page):
    fresh(page)
    page.evaluate("""addEventListener('wheel', (e) => { window.wheelTaken = e.defaultPrevented; });
                     window.zoomBefore = [devicePixelRatio, visualViewport.scale]""")
    x, y = cell_centre(10, 10)
    page.click(x, y)
    page.evaluate("document.getElementById('btnNext').focus()")
    for delta, modifiers, cell in [(120, 0, (10, 11)), (240, 0, (10, 13)), (-120, 0, (10, 12)),
                                   (120, CTRL, (11, 12)), (-360, CTRL, (8, 12)), (40, 0, (8, 12)),
                                   (40, 0, (8, 12)), (40, 0, (8, 13))]:
        page.wheel(x, y, delta, modifiers=modifiers)
        checks.check(current(page) == cell and colour(page, *cell) == "rot" and shown(page, *cell) == (255, 0, 0),
                     "wheel %+d%s moves the mark to %s, shown at once" % (delta, " with Ctrl" if modifiers else "",
                                                                        cell))
    # A mouse's notch as Safari and Chrome on macOS give it: a few pixels
    # (accelerated), with the legacy wheelDeltaY of 120 a notch; a
    # touchpad's few pixels come with a wheelDeltaY of no whole notch.
    for delta_y, wheel_delta, cell in [(4, -120, (8, 14)), (-3, 120, (8, 13)), (8, -240, (8, 15)),
                                       (4, -13, (8, 15))]:
        page.evaluate("""(() => { const e = new WheelEvent('wheel', {deltaY: %s, deltaMode: 0, clientX: %d,
            clientY: %d, bubbles: true, cancelable: true}); Object.defineProperty(e, 'wheelDeltaY', {value: %d});
            document.getElementById('picture').dispatchEvent(e); })()""" % (delta_y, x, y, wheel_delta))
        checks.check(current(page) == cell and shown(page, *cell) == (255, 0, 0),
                     "a macOS wheel event of %s pixels, wheelDeltaY %s, moves the mark to %s"
                     % (delta_y, wheel_delta, cell))
    checks.check(focused(page) == "btnNext", "the wheel leaves the focus where it is")
    zoom = page.evaluate("[window.wheelTaken, window.zoomBefore, [devicePixelRatio, visualViewport.scale]]")
    checks.check(zoom[0] is True and zoom[1] == zoom[2], "the page neither scrolls nor zooms (%s)" % zoom)


def keys_on_the_field(checks, page):
    fresh(page)
    page.click(*cell_centre(10, 5))
    for key, modifiers, cell in [("ArrowRight", 0, (11, 5)), ("ArrowDown", 0, (11, 6)), ("ArrowLeft", 0, (10, 6)),
                                 ("ArrowUp", 0, (10, 5)), ("PageDown", 0, (10, 23)), ("PageUp", 0, (10, 0)),
                                 ("End", 0, (79, 0)), ("ArrowRight", 0, (79, 0)), ("Home", 0, (0, 0)),
                                 ("ArrowUp", 0, (0, 0)), ("End", CTRL, (0, 23)), ("Home", CTRL, (0, 0))]:
        page.press(key, modifiers)
        index = cell[1] * 80 + cell[0]
        checks.check(current(page) == cell and colour(page, *cell) == "rot" and focused(page) == "cell %d" % index
                     and tab_stops(page) == [index], "%s%s on the field: cell %s, marked, focused, the one tab stop"
                     % ("Ctrl+" if modifiers else "", key, cell))
    before = page.evaluate("Module.page.aria.cells.map((c) => c.getAttribute('aria-label')).join()")
    for key in ("Enter", "Space", "Escape"):
        page.press(key)
    after = page.evaluate("Module.page.aria.cells.map((c) => c.getAttribute('aria-label')).join()")
    checks.check(before == after and page.evaluate("window.scrollY") == 0,
                 "Enter, Space and Esc on the field do nothing")


def access_letters(checks, page):
    # Wherever the focus is, in either case, with or without Alt; the focus stays.
    for place in ("btnZufall", "field", "body"):
        for key, modifiers in [("p", 0), ("S", SHIFT), ("p", ALT), ("s", ALT | SHIFT)]:
            fresh(page)
            page.evaluate("document.getElementById('btnStart').click()")
            if place == "field":
                page.click(*cell_centre(3, 3))
            elif place == "body":
                page.evaluate("document.activeElement.blur()")
            else:
                page.evaluate("document.getElementById('%s').focus()" % place)
            if key.lower() == "s":
                stop_animation(page)
            before = focused(page)
            page.press(key, modifiers)
            want = "Animation läuft" if key.lower() == "s" else "Animation angehalten"
            checks.check(animation(page) == want and focused(page) == before,
                         "%s%s with the focus on %s: %s, focus kept" % ("Alt+" if modifiers & ALT else "", key,
                                                                      place, want))
    fresh(page)
    page.press("Z")
    filled = coloured_cells(page)
    page.press("l", ALT)
    checks.check(filled > 1000 and coloured_cells(page) == 0, "Z fills the field at random, Alt+L clears it")
    page.click(*cell_centre(0, 0))
    page.press("n")
    checks.check(colour(page, 0, 0) == "rot" and current(page) == (0, 0), "n steps (a lone red cell stays)")
    page.press("z", CTRL)
    checks.check(coloured_cells(page) == 1, "Ctrl+Z is no access letter")


def buttons_and_tab(checks, page):
    fresh(page)
    page.evaluate("document.getElementById('btnZufall').focus()")
    page.key_down("Enter")
    page.key_down("Enter", repeat=True)
    checks.check(coloured_cells(page) == 0, "Enter pressed on Zufall does nothing yet")
    page.key_up("Enter")
    filled = coloured_cells(page)
    checks.check(filled > 1000, "Enter released clicks Zufall once")
    page.evaluate("document.getElementById('btnLeer').click(); document.getElementById('btnZufall').focus()")
    page.key_down("Enter")
    page.press("Tab")
    page.press("Tab", SHIFT)
    page.key_up("Enter")
    checks.check(focused(page) == "btnZufall" and coloured_cells(page) == 0,
                 "Enter released after its button lost the focus, even if it has it again, clicks nothing")
    page.evaluate("document.getElementById('btnZufall').click(); document.getElementById('btnLeer').focus()")
    page.press("Space")
    checks.check(coloured_cells(page) == 0, "Space clicks the focused button (leer)")
    page.evaluate("document.getElementById('btnNext').focus()")
    order = [focused(page)]
    for _ in range(6):
        page.press("Tab")
        order.append(focused(page))
    checks.check(order[:6] == ["btnNext", "btnStart", "btnStopp", "btnLeer", "btnZufall", "cell 0"]
                 and order[6] not in order[:6],
                 "Tab goes through the buttons, then the field, then leaves the page (%s)" % order)
    # Headless Chromium has no browser window to go to: backwards it wraps
    # to the page's last stop itself. The page must leave Tab alone.
    page.evaluate("""window.tabsTaken = [];
        addEventListener('keydown', (e) => { if (e.key === 'Tab') tabsTaken.push(e.defaultPrevented); });
        document.getElementById('btnNext').focus()""")
    page.press("Tab", SHIFT)
    page.press("Tab")
    checks.check(page.evaluate("tabsTaken") == [False, False] and focused(page) != "btnZufall",
                 "the page leaves Tab and Shift+Tab to the browser: no focus trap")
    moves = []
    for start, key, want in [("btnZufall", "ArrowRight", "btnNext"), ("btnNext", "ArrowLeft", "btnZufall"),
                             ("btnStart", "ArrowDown", "btnStopp"), ("btnStopp", "ArrowUp", "btnStart")]:
        page.evaluate("document.getElementById('%s').focus()" % start)
        page.press(key)
        moves.append(focused(page) == want)
    checks.check(all(moves), "the arrow keys move along the bar and wrap around (%s)" % moves)


def keys_left_to_the_browser(checks, page):
    """Esc is the browser's, and so is every key but an access letter while
    no control of the page has the focus; an arrow on a button is the
    page's."""
    fresh(page)
    page.evaluate("""window.keysTaken = [];
        addEventListener('keydown', (e) => { keysTaken.push([e.key, e.defaultPrevented]); })""")
    page.evaluate("document.getElementById('btnStart').focus()")
    page.press("Escape")
    page.press("ArrowRight")
    page.click(*cell_centre(4, 4))
    page.press("Escape")
    page.evaluate("document.activeElement.blur()")
    for key in ("Enter", "Space", "ArrowDown", "Tab"):
        page.press(key)
        page.evaluate("document.activeElement.blur()")
    taken = page.evaluate("keysTaken")
    checks.check(taken == [["Escape", False], ["ArrowRight", True], ["Escape", False], ["Enter", False],
                           [" ", False], ["ArrowDown", False], ["Tab", False]],
                 "Esc, and Enter, Space, arrows and Tab with no control focused, are the browser's (%s)" % taken)


def main():
    checks = Checks()
    with Browser(width=1300, height=700) as browser:
        page = open_page(browser, probe=False)
        run(checks, [pointer, touch, wheel, keys_on_the_field, access_letters, buttons_and_tab,
                     keys_left_to_the_browser], page)
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
