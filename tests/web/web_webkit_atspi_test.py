#!/usr/bin/python3
"""The page in WebKit (the engine of Safari), read and driven through
AT-SPI as a screen reader on the desktop reads it: WebKitGTK's MiniBrowser
shows the page on an X server, session bus and accessibility bus of the
test's own, and the test reads its accessibility tree with libatspi. The
button bar as a named toolbar, the field as a table of 24 rows of 80 cells
named by place and colour, the current cell selected and, with the focus
on the field, focused, both following real keys, and a reader's "click"
action marking a cell, also after a real click on the field.

Expected names come from tests/web/field_model.py, computed independently.
Run inside a private D-Bus session (dbus-run-session).
Usage: web_webkit_atspi_test.py PAGE"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import field_model as model  # noqa: E402
from e2e_desktop import Checks, end, start_xvfb  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

PAGE = "file://" + os.path.abspath(sys.argv[1])
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
BUS_LAUNCHER = next((p for p in ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
                     if os.path.exists(p)), "/usr/libexec/at-spi-bus-launcher")
BUTTONS = ["Nächster Zeittakt", "Start", "Stopp", "leer", "Zufall"]
# Waits are for a condition; their limits are far above what a quiet
# machine needs.
LIMIT = 60

checks = Checks()
check = checks.check


def wait_for(condition, seconds=LIMIT):
    """Polls condition, letting AT-SPI's events in meanwhile."""
    end_at = time.monotonic() + seconds
    while True:
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        try:
            value = condition()
        except GLib.Error:
            value = None  # an object on its way out
        if value or time.monotonic() > end_at:
            return value
        time.sleep(0.05)


def find(node, role, name=None, depth=0):
    """The first descendant with this role (and name); a table's cells are
    not searched."""
    if node is None:
        return None
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    if depth > 20 or node.get_role() == Atspi.Role.TABLE:
        return None
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, name, depth + 1)
        if found:
            return found
    return None


def document():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        found = find(desktop.get_child_at_index(i), Atspi.Role.DOCUMENT_WEB, "tavrin")
        if found:
            return found
    return None


def states(node):
    state = node.get_state_set()
    return state.contains(Atspi.StateType.SELECTED), state.contains(Atspi.StateType.FOCUSED)


class Field:
    """The field's table as a reader reaches it."""

    def __init__(self, table):
        self.table = table
        self.cells = table.get_table_iface()

    def cell(self, col, row):
        return self.cells.get_accessible_at(row, col)

    def name(self, col, row):
        return self.cell(col, row).get_name()

    def state(self, col, row):
        """(name, selected, focused) of a cell."""
        return (self.name(col, row), *states(self.cell(col, row)))

    def click(self, col, row):
        """A reader's activate: the cell's first action."""
        action = self.cell(col, row).get_action_iface()
        return action.do_action(0) if action else False

    def centre(self, col, row):
        box = self.cell(col, row).get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        return box.x + box.width // 2, box.y + box.height // 2


def main(runtime):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("WAYLAND", "XDG_", "GTK_", "GDK_", "AT_SPI", "GNOME", "DESKTOP"))
           and k not in ("SESSION_MANAGER", "DISPLAY", "HOME", "NO_AT_BRIDGE")}
    home = os.path.join(runtime, "home")
    os.makedirs(home)
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               GDK_BACKEND="x11", WEBKIT_DISABLE_DMABUF_RENDERER="1", GSETTINGS_BACKEND="memory", LANG="C.UTF-8")
    os.environ["XDG_RUNTIME_DIR"] = runtime
    xvfb, display = start_xvfb("1400x800x24")
    env["DISPLAY"] = display or ""
    bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    browser = None
    try:
        if not check(display is not None, "Xvfb names its display"):
            return
        if not check(os.path.exists(MINIBROWSER), f"WebKitGTK's MiniBrowser is at {MINIBROWSER}"):
            return
        browser = subprocess.Popen([MINIBROWSER, PAGE], env=env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(runtime, "minibrowser.err"), "w"),
                                   start_new_session=True)
        Atspi.init()

        def xdotool(*args):
            subprocess.run(["xdotool", *args], env=env, check=True, timeout=20, stdout=subprocess.DEVNULL)

        page = wait_for(document)
        if not check(page is not None, "WebKit shows the page on the accessibility bus as a web document"):
            return
        bar = wait_for(lambda: find(page, Atspi.Role.TOOL_BAR))
        buttons = [bar.get_child_at_index(i) for i in range(bar.get_child_count())] if bar else []
        check(bar is not None and (bar.get_name(), bar.get_description())
              == ("Schaltflächen", "Schritt, Start, Stopp, leeren, Zufall")
              and [(b.get_role(), b.get_name()) for b in buttons] == [(Atspi.Role.PUSH_BUTTON, n) for n in BUTTONS],
              f"the buttons in a toolbar named 'Schaltflächen', described as on the desktop: "
              f"{bar and (bar.get_name(), bar.get_description())}, {[b.get_name() for b in buttons]}")
        table = wait_for(lambda: find(page, Atspi.Role.TABLE))
        if not check(table is not None and table.get_name() == "Spielfeld", "the field is a table named 'Spielfeld'"):
            return
        field = Field(table)
        check((field.cells.get_n_rows(), field.cells.get_n_columns()) == (24, 80),
              f"24 rows of 80 columns: {field.cells.get_n_rows()} x {field.cells.get_n_columns()}")
        check(field.cell(0, 0).get_role() == Atspi.Role.TABLE_CELL, "a cell's role is table cell")
        check("Pfeiltasten" in table.get_description(), "the table's description tells how to use the keys")

        # The start field, stopped by its letter once the window has the
        # keyboard: every cell named, the top-left one red and current.
        xdotool("search", "--sync", "--onlyvisible", "--name", "tavrin", "windowfocus", "--sync")
        first = wait_for(lambda: states(buttons[0])[1])
        check(first, "the first button has the focus at the start")
        xdotool("key", "p")
        check(wait_for(lambda: buttons[0].get_description() == "Animation angehalten"),
              f"P stops the animation, and the buttons tell so: {buttons[0].get_description()!r}")
        names = [[field.name(c, r) for c in range(80)] for r in range(24)]
        want = model.start_field()
        wrong = [(c, r, names[r][c]) for r in range(24) for c in range(80)
                 if names[r][c] != model.cell_name(c, r, want[r][c])]
        check(wrong == [], f"every cell named by place and colour, 'Spalte 1, Zeile 1: rot' first; wrong: {wrong[:3]}")
        check(states(field.cell(0, 0)) == (True, False), f"the current cell selected, not focused: "
              f"{states(field.cell(0, 0))}")

        # The keys: Tab onto the field focuses its current cell; Right marks
        # the next cell, which is then selected and focused.
        xdotool("key", "--delay", "60", "Tab", "Tab", "Tab", "Tab", "Tab")
        check(wait_for(lambda: field.state(0, 0) == (model.cell_name(0, 0, 7), True, True)),
              f"Tab onto the field focuses the current cell: {field.state(0, 0)}")
        xdotool("key", "Right")
        check(wait_for(lambda: field.state(1, 0) == (model.cell_name(1, 0, 7), True, True)),
              f"Right marks the next cell, selected and focused: {field.state(1, 0)}")
        check(states(field.cell(0, 0)) == (False, False), f"and the first no more: {states(field.cell(0, 0))}")

        # A reader's click (the cell's action) marks the cell and makes it
        # current; so it does after a real click on the field.
        action = field.cell(5, 5).get_action_iface()
        actions = [action.get_action_name(i) for i in range(action.get_n_actions())] if action else []
        check(field.click(5, 5) and wait_for(lambda: field.state(5, 5)[:2] == (model.cell_name(5, 5, 7), True)),
              f"a reader's click {actions} marks its cell and makes it current: {field.state(5, 5)}")
        xdotool("mousemove", "--sync", *map(str, field.centre(20, 10)), "click", "1")
        check(wait_for(lambda: field.state(20, 10)[:2] == (model.cell_name(20, 10, 7), True)),
              f"a real click marks its cell: {field.state(20, 10)}")
        check(field.click(30, 12) and wait_for(lambda: field.state(30, 12)[:2] == (model.cell_name(30, 12, 7), True)),
              f"and a reader's click after it marks its own: {field.state(30, 12)}")
        marked = [(c, r) for r in range(24) for c in range(80) if field.name(c, r).endswith(": rot")]
        check(marked == [(0, 0), (1, 0), (5, 5), (20, 10), (30, 12)],
              f"the reader's clicks marked their cells and nothing else: {marked}")
    finally:
        if browser:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(browser.pid, 9)
                browser.wait()
        end(bus)
        end(xvfb)


if __name__ == "__main__":
    folder = tempfile.mkdtemp(prefix="tavrin-webkit-")
    try:
        main(folder)
    except Exception as error:  # noqa: BLE001 - a failure the tally reports
        check(False, f"the test ran to its end: {type(error).__name__}: {error}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    sys.exit(checks.summary())
