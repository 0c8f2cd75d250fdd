#!/usr/bin/python3
"""What a screen reader finds in the page, read from headless Chromium's
accessibility tree (the DevTools protocol's Accessibility domain) with the
browser's accessibility on from the start, as when a reader runs: the field
as a grid of 24 rows of 80 cells named by place and colour, the current
cell selected and focused while the field has the focus, a reader's click
marking a cell whatever the pointer did before it, review marking nothing
and Tab leaving the field from a reviewed cell in one step, the buttons in
a named toolbar, telling whether the animation runs, names right after every kind of change, and what the
running animation changes in the page (counted with a MutationObserver:
every change a reader could be told of is a DOM change first).

Expected names come from tests/web/field_model.py, computed independently.
Usage: web_a11y_test.py PAGE"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import field_model as model  # noqa: E402
from browser import SHIFT, Browser, wait_until  # noqa: E402
from e2e_desktop import Checks  # noqa: E402

PAGE = "file://" + os.path.abspath(sys.argv[1])
checks = Checks()
check = checks.check

BUTTONS = ["Nächster Zeittakt", "Start", "Stopp", "leer", "Zufall"]
RUNNING, STOPPED = "Animation läuft", "Animation angehalten"

# Every change to the page's DOM from here on, with the old value of a
# changed attribute.
OBSERVER = """(() => {
    window.__changes = [];
    new MutationObserver((records) => {
        for (const r of records)
            window.__changes.push([r.type, r.attributeName, r.target.dataset ? r.target.dataset.index : undefined,
                                   r.oldValue, r.attributeName ? r.target.getAttribute(r.attributeName) : null]);
    }).observe(document.documentElement, {subtree: true, attributes: true, attributeOldValue: true,
                                          childList: true, characterData: true});
    return true;
})()"""


def value(node, key):
    item = node.get(key)
    return item.get("value") if item else None


def properties(node):
    return {p["name"]: p["value"].get("value") for p in node.get("properties", [])}


class Tree:
    """One snapshot of the page's accessibility tree."""

    def __init__(self, page):
        nodes = page.send("Accessibility.getFullAXTree")["nodes"]
        self.by_id = {n["nodeId"]: n for n in nodes}
        self.grids = [n for n in nodes if value(n, "role") == "grid"]
        self.buttons = [n for n in nodes if value(n, "role") == "button"]
        self.live = [n for n in nodes if properties(n).get("live") not in (None, "off")]
        self.rows = self.below(self.grids[0], "row") if self.grids else []
        self.cells = [self.below(row, "gridcell") for row in self.rows]

    def below(self, node, role):
        """The nodes of a role under a node, in order, through nodes of no
        role of their own."""
        found = []
        for child in node.get("childIds", []):
            child = self.by_id.get(child)
            if not child:
                continue
            if value(child, "role") == role:
                found.append(child)
            else:
                found += self.below(child, role)
        return found

    def names(self):
        return [[value(cell, "name") for cell in row] for row in self.cells]

    def where(self, state):
        """(col, row) of each cell with the state set."""
        return [(c, r) for r, row in enumerate(self.cells) for c, cell in enumerate(row)
                if properties(cell).get(state)]


def expected_names(field):
    return [[model.cell_name(c, r, field[r][c]) for c in range(model.COLUMNS)] for r in range(model.ROWS)]


def first_difference(names, field):
    expected = expected_names(field)
    for r in range(model.ROWS):
        for c in range(model.COLUMNS):
            if names[r][c] != expected[r][c]:
                return f"{names[r][c]!r}, expected {expected[r][c]!r}"
    return "none"


def cell_node(page, index):
    """The accessibility node of one cell, asked for alone."""
    document = page.send("DOM.getDocument", depth=0)["root"]["nodeId"]
    node = page.send("DOM.querySelector", nodeId=document, selector=f'#ariagrid [data-index="{index}"]')["nodeId"]
    return page.send("Accessibility.getPartialAXTree", nodeId=node, fetchRelatives=False)["nodes"][0]


def cell_state(page, col, row):
    node = cell_node(page, row * model.COLUMNS + col)
    props = properties(node)
    return value(node, "name"), bool(props.get("selected")), bool(props.get("focused"))


def centre(page, index):
    """A cell's centre on the page, from its element."""
    return page.evaluate("(() => { const r = document.querySelector('#ariagrid [data-index=\"%d\"]')"
                         ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()" % index)


def reader_click(page, index):
    page.evaluate("document.querySelector('#ariagrid [data-index=\"%d\"]').click()" % index)


def focused(page):
    """The focused element's id, or 'cell N' for a cell of the grid."""
    return page.evaluate("(() => { const e = document.activeElement; return e && e.dataset.index !== undefined"
                         " ? 'cell ' + e.dataset.index : e ? e.id || e.tagName : null; })()")


# What the pointer may have done before a reader's click, in page pixels:
# the field's cells start 2 px inside it, the strips of white lie right of
# and below the 800 x 480 px of cells.
def left_click(page):
    page.click(*centre(page, 1530))


def right_click(page):
    page.click(*centre(page, 1531), button="right")


def middle_click(page):
    page.click(*centre(page, 1532), button="middle")


def drag(page):
    page.mouse("mousePressed", *centre(page, 1533))
    page.mouse("mouseMoved", *centre(page, 1536), buttons=1)
    page.mouse("mouseMoved", *centre(page, 1696), buttons=1)
    page.mouse("mouseReleased", *centre(page, 1696))


def drag_out_of_the_field(page):
    page.mouse("mousePressed", *centre(page, 1537))
    page.mouse("mouseMoved", 1000, 300, buttons=1)
    page.mouse("mouseReleased", 1000, 300)


def right_strip(page):
    page.click(2 + 802, 2 + 300)


def bottom_strip(page):
    page.click(2 + 300, 2 + 482)


def tap(page):
    page.touch("touchStart", [centre(page, 1538)])
    page.touch("touchEnd", [])


def finger_drag(page):
    page.touch("touchStart", [centre(page, 1539)])
    page.touch("touchMove", [centre(page, 1620)])
    page.touch("touchEnd", [])


POINTER_USES = [left_click, right_click, middle_click, drag, drag_out_of_the_field, right_strip, bottom_strip, tap,
                finger_drag]


def descriptions(page):
    return [value(b, "description") for b in Tree(page).buttons]


def press(page, key, modifiers=0):
    page.press(key, modifiers)


def wait_tree(page, condition, seconds=10):
    """The first snapshot for which condition holds, or the last one."""
    end = time.monotonic() + seconds
    while True:
        tree = Tree(page)
        if condition(tree) or time.monotonic() > end:
            return tree
        time.sleep(0.1)


def main(page):
    page.wait_for("document.documentElement.dataset.tavrin === 'running'", 30)
    page.send("Accessibility.enable")

    # The start: the grid, its rows and cells named from the start field,
    # the top-left cell current (selected), no cell focused while the
    # first button has the focus, every button telling that it runs.
    tree = Tree(page)
    check(len(tree.grids) == 1 and value(tree.grids[0], "name") == "Spielfeld", "one grid, named 'Spielfeld'")
    check(len(tree.rows) == 24 and all(len(row) == 80 for row in tree.cells),
          f"24 rows of 80 cells: {len(tree.rows)} rows, {sorted({len(r) for r in tree.cells})} cells a row")
    check(tree.names() == expected_names(model.start_field()),
          f"cells named 'Spalte 1, Zeile 1: rot' and black elsewhere; first wrong: "
          f"{first_difference(tree.names(), model.start_field())}")
    check(tree.where("selected") == [(0, 0)] and tree.where("focused") == [],
          f"the current cell selected, none focused: {tree.where('selected')}, {tree.where('focused')}")
    check([value(b, "name") for b in tree.buttons] == BUTTONS and descriptions(page) == [RUNNING] * 5,
          f"the buttons say the animation runs: {[(value(b, 'name'), value(b, 'description')) for b in tree.buttons]}")
    check(tree.live == [], "no live region")
    bars = [n for n in tree.by_id.values() if value(n, "role") == "toolbar"]
    check([(value(b, "name"), value(b, "description")) for b in bars]
          == [("Schaltflächen", "Schritt, Start, Stopp, leeren, Zufall")]
          and [value(b, "name") for b in tree.below(bars[0], "button")] == BUTTONS,
          f"the five buttons in one toolbar, named and described as on the desktop: "
          f"{[(value(b, 'name'), value(b, 'description')) for b in bars]}")

    # Stopp by its letter: every button tells it; Start: back again.
    press(page, "p")
    said = wait_until(lambda: (d := descriptions(page)) == [STOPPED] * 5 and d, 5, "buttons described stopped")
    check(said == [STOPPED] * 5, f"after P the buttons say 'Animation angehalten': {said}")

    # Tab onto the field: the current cell takes the focus.
    for _ in range(5):
        press(page, "Tab")
    check(cell_state(page, 0, 0) == ("Spalte 1, Zeile 1: rot", True, True),
          f"Tab onto the field focuses the current cell: {cell_state(page, 0, 0)}")
    press(page, "ArrowRight")
    check(cell_state(page, 1, 0) == ("Spalte 2, Zeile 1: rot", True, True) and cell_state(page, 0, 0)[1:] == (False, False),
          f"Right: the next cell marked, selected and focused: {cell_state(page, 1, 0)}, the first {cell_state(page, 0, 0)}")

    # A reader's click (a click with no pointer press, as a reader's
    # "activate" sends) marks the cell; so does a real click on it.
    page.evaluate("document.querySelector('#ariagrid [data-index=\"405\"]').click()")
    check(cell_state(page, 5, 5) == ("Spalte 6, Zeile 6: rot", True, True),
          f"a reader's click marks the cell and makes it current: {cell_state(page, 5, 5)}")
    box = page.evaluate("(() => { const r = document.querySelector('#ariagrid [data-index=\"1207\"]')"
                        ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
    page.click(*box)
    check(cell_state(page, 7, 15) == ("Spalte 8, Zeile 16: rot", True, True),
          f"a click on the cell marks it: {cell_state(page, 7, 15)}")

    # Every activate counts: a reader's click marks its cell whatever the
    # pointer did before it, and the pointer's own click is never taken
    # for a reader's (its press has marked already). The page's calls of
    # its reader-click handler are counted from here on.
    page.evaluate("""(() => { const handler = window._tavrin_aria_reader_click; window.__readerClicks = 0;
        window._tavrin_aria_reader_click = (i) => { ++window.__readerClicks; handler(i); }; })()""")
    for number, use in enumerate(POINTER_USES):
        use(page)
        taken = page.evaluate("window.__readerClicks")
        check(taken == 0, f"{use.__name__}: the pointer's own click is not a reader's ({taken} taken)")
        col, row = 10 + 2 * number, 3
        reader_click(page, row * 80 + col)
        check(cell_state(page, col, row)[:2] == (f"Spalte {col + 1}, Zeile {row + 1}: rot", True),
              f"after {use.__name__}, a reader's click marks cell {col + 1},{row + 1}: {cell_state(page, col, row)}")
        page.evaluate("window.__readerClicks = 0")
    page.click(*box)

    # Review: the focus put on a cell from outside the field, as a reader
    # following its review cursor does, gives the field the focus and marks
    # nothing.
    page.evaluate("document.getElementById('btnZufall').focus()")
    page.evaluate("document.querySelector('#ariagrid [data-index=\"1000\"]').focus()")
    reviewed = cell_state(page, 40, 12)
    check(reviewed[0] == "Spalte 41, Zeile 13: schwarz" and not reviewed[1] and cell_state(page, 7, 15)[1],
          f"focusing a cell by review marks nothing and moves no selection: {reviewed}")
    check(page.evaluate("document.getElementById('ariagrid').contains(document.activeElement)"),
          "review leaves the focus in the field")
    # From a cell a reader focused, Tab and Shift+Tab leave the field in one
    # step, before or after the current cell; then Tab comes back to the
    # current cell.
    page.evaluate("document.querySelector('#ariagrid [data-index=\"1800\"]').focus()")
    press(page, "Tab", SHIFT)
    check(focused(page) == "btnZufall", f"Shift+Tab from a reviewed cell after the current one: {focused(page)}")
    press(page, "Tab")
    check(focused(page) == "cell 1207", f"Tab back onto the field: the current cell, {focused(page)}")
    page.evaluate("document.querySelector('#ariagrid [data-index=\"100\"]').focus()")
    press(page, "Tab")
    check(not focused(page).startswith("cell"), f"Tab from a reviewed cell before the current one: {focused(page)}")
    page.evaluate("document.querySelector('#ariagrid [data-index=\"100\"]').focus()")
    press(page, "Tab", SHIFT)
    check(focused(page) == "btnZufall", f"Shift+Tab from there: {focused(page)}")
    stops = page.evaluate("Array.from(document.querySelectorAll('#ariagrid [tabindex=\"0\"]'),"
                          " c => c.dataset.index)")
    check(stops == ["1207"], f"once the field has lost the focus its one tab stop is the current cell: {stops}")

    # Names after each kind of change, stopped: Zufall, Nächster Zeittakt
    # (the field one generation ahead of its picture), leer.
    twister = model.Twister()
    field = model.random_field(twister)
    press(page, "z")
    tree = wait_tree(page, lambda t: t.names() == expected_names(field))
    check(tree.names() == expected_names(field),
          f"after Zufall every cell is named from the random field; first wrong: {first_difference(tree.names(), field)}")
    for steps in (1, 2):
        press(page, "n")
        field = model.step(field)
        tree = wait_tree(page, lambda t: t.names() == expected_names(field))
        check(tree.names() == expected_names(field), f"after {steps} step(s) the names are the field's, one "
              f"generation ahead of its picture; first wrong: {first_difference(tree.names(), field)}")
    press(page, "l")
    tree = wait_tree(page, lambda t: t.names() == expected_names(model.empty()))
    check(tree.names() == expected_names(model.empty()),
          f"after leer every cell is black; first wrong: {first_difference(tree.names(), model.empty())}")

    # Running: a snapshot of the names is one generation of the field, never
    # a mix of two; Stopp then names the field it shows.
    field = model.random_field(twister)
    press(page, "z")
    press(page, "s")
    check(wait_until(lambda: descriptions(page) == [RUNNING] * 5, 5, "running"), "after S the buttons say it runs")
    time.sleep(0.3)
    names = Tree(page).names()
    generations = [field]
    while len(generations) < 80 and expected_names(generations[-1]) != names:
        generations.append(model.step(generations[-1]))
    check(expected_names(generations[-1]) == names,
          f"while running, the names are those of one generation ({len(generations) - 1} steps after the fill)")

    # What the running animation changes in the page: at rest nothing at
    # all; on a changing field only the names of cells whose colour
    # changed, each changed once per tick at most, nothing else.
    press(page, "l")
    page.evaluate(OBSERVER)
    time.sleep(2)
    at_rest = page.evaluate("window.__changes.length")
    check(at_rest == 0, f"the resting animation changes nothing in the page: {at_rest} changes in 2 s")
    press(page, "z")
    start = time.monotonic()
    time.sleep(2)
    changes = page.evaluate("(() => { const c = window.__changes; window.__changes = []; return c; })()")
    seconds = time.monotonic() - start
    names = [c for c in changes if c[0] == "attributes" and c[1] == "aria-label" and c[2] is not None]
    others = [c for c in changes if c not in names]
    same = [c for c in names if c[3] == c[4]]
    check(others == [], f"the running animation changes nothing but cells' names: {others[:3]}")
    check(same == [], f"and only names that change: {len(same)} set to what they were")
    print(f"      the running animation after Zufall: {len(names) / seconds:.0f} name changes a second "
          f"({len({c[2] for c in names})} distinct cells) in {seconds:.1f} s")
    press(page, "p")


if __name__ == "__main__":
    with Browser(args=["--force-renderer-accessibility"]) as browser:
        page = browser.open(PAGE)
        try:
            main(page)
        except Exception as error:  # noqa: BLE001 - a failure the tally reports
            check(False, f"the test ran to its end: {type(error).__name__}: {error}")
    sys.exit(checks.summary())
