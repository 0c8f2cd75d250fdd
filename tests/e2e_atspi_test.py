#!/usr/bin/python3
"""The built program read and driven through AT-SPI, the desktop's
accessibility bus, as a screen reader would: its buttons, the field as a
table of named cells, and the focus following the current cell.

Run inside a private D-Bus session (dbus-run-session); starts its own Xvfb
and AT-SPI bus in a runtime folder of its own, and ends them so that they
leave nothing behind. Usage: e2e_atspi_test.py PROGRAM"""

import os
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_desktop import Checks, end, start_xvfb  # noqa: E402

# Which of libatspi's accessor names count as deprecated changes between
# versions; both kinds work.
warnings.filterwarnings("ignore", category=DeprecationWarning)

PROGRAM = sys.argv[1]
checks = Checks()
check = checks.check


def wait_for(condition, seconds=10.0):
    """Polls condition, letting AT-SPI's events in meanwhile."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return condition()


def find(node, role, name=None, depth=0):
    """The first descendant with this role (and name); a table's cells are
    not searched."""
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    if depth > 8 or node.get_role() == Atspi.Role.TABLE:  # not through 1920 cells
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        found = child and find(child, role, name, depth + 1)
        if found:
            return found
    return None


def tavrin_application():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app and app.get_name() == "tavrin":
            return app
    return None


def press(button):
    action = button.get_action_iface()
    return action.do_action(0)


def cell_name(table, col, row):
    return table.get_table_iface().get_accessible_at(row, col).get_name()


def main(runtime):
    # The bus launcher and the program keep their sockets in the runtime folder.
    os.environ["XDG_RUNTIME_DIR"] = runtime
    xvfb, display = start_xvfb()
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    try:
        if not check(display is not None, "Xvfb names its display"):
            return
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ["WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP",
                     "XDG_SESSION_TYPE", "DESKTOP_SESSION", "SESSION_MANAGER"]:
            env.pop(name, None)
        program = subprocess.Popen([PROGRAM], env=env, stderr=subprocess.DEVNULL)
        Atspi.init()

        app = wait_for(tavrin_application, 20)
        if not check(app is not None, "the program is on the accessibility bus"):
            return
        buttons = {}
        for name in ["Nächster Zeittakt", "Start", "Stopp", "leer", "Zufall"]:
            button = wait_for(lambda: find(app, Atspi.Role.PUSH_BUTTON, name))
            action = button and button.get_action_iface()
            check(button is not None and action is not None and action.get_action_name(0) == "Press",
                  f"button {name!r} with a Press action")
            buttons[name] = button

        table = find(app, Atspi.Role.TABLE)
        if not check(table is not None and table.get_name() == "Spielfeld", "the field is a table named Spielfeld"):
            return
        cells = table.get_table_iface()
        check((cells.get_n_rows(), cells.get_n_columns()) == (24, 80), "24 rows by 80 columns")
        check(table.get_child_count() == 1920, "1920 children")
        check(cells.get_column_header(0) is None and cells.get_row_header(0) is None, "no header rows or columns")
        first = cells.get_accessible_at(0, 0)
        check(first.get_role() == Atspi.Role.TABLE_CELL, "a cell's role is table cell")
        check("Pfeiltasten" in table.get_description(), "the description tells how to use the keys")
        places = [(0, 0), (1, 0), (79, 0), (0, 1), (5, 3), (79, 23)]
        indexes = [(cells.get_index_at(row, col), cells.get_row_at_index(row * 80 + col),
                    cells.get_column_at_index(row * 80 + col)) for col, row in places]
        check(indexes == [(row * 80 + col, row, col) for col, row in places],
              f"cells are indexed row after row: {indexes}")

        press(buttons["Stopp"])
        check(wait_for(lambda: cell_name(table, 0, 0) == "Spalte 1, Zeile 1: rot"),
              "the start field's first cell is 'Spalte 1, Zeile 1: rot'")
        check(cell_name(table, 79, 23) == "Spalte 80, Zeile 24: schwarz", "its last cell is black")
        press(buttons["Zufall"])
        check(wait_for(lambda: cell_name(table, 0, 0) == "Spalte 1, Zeile 1: hellgrün"),
              "after Zufall through AT-SPI: 'Spalte 1, Zeile 1: hellgrün'")
        check(cell_name(table, 1, 0) == "Spalte 2, Zeile 1: gelb", "and 'Spalte 2, Zeile 1: gelb'")

        # Focus events, as a screen reader hears them.
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append(event.source.get_name())

        listener = Atspi.EventListener.new(on_focus)
        listener.register("object:state-changed:focused")
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^tavrin$", "windowfocus", "--sync"],
                       env=env, check=True, stdout=subprocess.DEVNULL, timeout=20)
        for _ in range(5):  # from Nächster Zeittakt through the buttons to the field
            subprocess.run(["xdotool", "key", "Tab"], env=env, check=True, timeout=10)
        check(wait_for(lambda: "Spalte 1, Zeile 1: hellgrün" in focused),
              "Tab to the field announces its current cell")
        subprocess.run(["xdotool", "key", "Right"], env=env, check=True, timeout=10)
        heard = wait_for(lambda: [n for n in focused if n.startswith("Spalte 2, Zeile 1")])
        check(heard == ["Spalte 2, Zeile 1: rot"], f"Right announces the marked cell: {heard}")
        listener.deregister("object:state-changed:focused")

        # Ticks and repaints raise no per-cell events: a running animation
        # and a random fill say nothing.
        cell_events = []

        def on_any(event):
            if event.source and event.source.get_role() == Atspi.Role.TABLE_CELL:
                cell_events.append(event.type)

        quiet = Atspi.EventListener.new(on_any)
        quiet.register("object:")
        press(buttons["Start"])
        press(buttons["Zufall"])
        wait_for(lambda: False, 1.0)  # 25 ticks
        press(buttons["Stopp"])
        wait_for(lambda: False, 0.2)
        quiet.deregister("object:")
        check(cell_events == [], f"no cell events from ticks and repaints: {cell_events[:5]}")
        check(buttons["Start"].get_description() == "Animation angehalten", "the buttons describe the stopped animation")

        focused_cells = [
            (col, row) for row in range(24) for col in range(80)
            if cells.get_accessible_at(row, col).get_state_set().contains(Atspi.StateType.FOCUSED)
        ]
        check(focused_cells == [(1, 0)], f"exactly one cell is focused: {focused_cells[:5]}")
        # A reader marks a cell by its action; reviewing a cell (grabFocus)
        # gives the grid the focus and marks nothing.
        press(buttons["leer"])
        subprocess.run(["xdotool", "key", "Tab"], env=env, check=True, timeout=10)  # to Nächster Zeittakt
        check(wait_for(lambda: not cells.get_accessible_at(0, 1).get_state_set().contains(Atspi.StateType.FOCUSED)),
              "Tab takes the focus from the field")
        target = cells.get_accessible_at(3, 7)
        before = cell_name(table, 7, 3)
        target.get_component_iface().grab_focus()
        check(wait_for(lambda: cells.get_accessible_at(0, 1).get_state_set().contains(Atspi.StateType.FOCUSED)),
              "grabFocus on a cell gives the field the focus, on its current cell")
        unmarked = cell_name(table, 7, 3)
        check(unmarked == before != "Spalte 8, Zeile 4: rot", f"and marks nothing: {unmarked!r}")
        mark = target.get_action_iface()
        names = [mark.get_action_name(i) for i in range(mark.get_n_actions())] if mark else []
        check(names == ["Markieren", "SetFocus"] and mark.get_action_description(0) == "Zelle rot markieren",
              f"a cell's actions are 'Markieren' ('Zelle rot markieren') and 'SetFocus': {names}")
        mark.do_action(0)
        check(wait_for(lambda: cell_name(table, 7, 3) == "Spalte 8, Zeile 4: rot"), "'Markieren' marks the cell red")
        check(target.get_state_set().contains(Atspi.StateType.SELECTED), "and makes it the current cell")

        program.terminate()  # as when the session ends
        check(program.wait(10) == 0, "a termination request ends the program with status 0")
        program = None
    finally:
        if program:
            program.kill()
            program.wait(10)
        end(bus)
        end(xvfb)
        check(display is None or not os.path.exists(f"/tmp/.X{display[1:]}-lock"), "Xvfb leaves no lock file")


if __name__ == "__main__":
    with tempfile.TemporaryDirectory(prefix="tavrin-atspi-") as runtime_dir:
        main(runtime_dir)
    sys.exit(checks.summary())
