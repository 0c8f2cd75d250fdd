#!/usr/bin/python3
"""What GNOME's screen reader Orca says while a user plays with the page in
Chromium by real keys, with Orca's settings as a new user has them (the
page read aloud as it loads, key echo, everything): at the start the
focused first button and no cell, the access letters reaching the page from
the start, Tab onto the field naming it and its current cell, each move
naming the cell it lands on and no other, browse mode reading a row cell by
cell in the field's colours, and the running animation saying nothing.
Orca, Chromium, the X server and the buses are the test's own
(tests/orca_session.py); what Orca hands to speech is read from its debug
record, with the time it did so. Prints how long the start and each move
took, from the load or the key to speech.

Every step waits for what Orca is to say up to a limit far above what it
needs (a busy machine makes Orca slow, not wrong) and reports what it
heard when it gives up.

Run inside a private D-Bus session (dbus-run-session).
Usage: web_orca_test.py PAGE"""

import datetime
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
import field_model as model  # noqa: E402
import orca_chromium  # noqa: E402
import orca_session  # noqa: E402
from e2e_desktop import Checks  # noqa: E402

PAGE = "file://" + os.path.abspath(sys.argv[1])
checks = Checks()
check = checks.check
# What a step may take at most: Orca answers a key within a fraction of a
# second on a quiet machine.
LIMIT = 60

CELL = re.compile(r"^Spalte (\d+), Zeile (\d+): (\S+)$")
# Orca's key echo (on by default) names the keys that are no letters.
ECHOED = {"tab", "left shift", "shift", "insert", "home", "end", "page down", "page up", "escape"}


def cells_in(texts):
    return [t for t in texts if CELL.match(t)]


def without_echo(texts):
    return [t for t in texts if t.lower() not in ECHOED]


def main(desktop):
    problem = desktop.start()
    if not check(problem is None, f"Orca starts on a desktop of its own ({problem or 'ok'})"):
        return
    desktop.mark()
    started = datetime.datetime.now()
    orca_chromium.start(desktop, PAGE)
    desktop.focus_window("tavrin")

    def say(keys, until, seconds=LIMIT, quiet=0.6):
        """Presses keys; what Orca said until `until` held and it then
        fell quiet, and when the key went out."""
        desktop.mark()
        sent = desktop.key(*keys)
        return desktop.wait_spoken(until, seconds, quiet), sent

    def mode_after(keys, name, focus_mode):
        """Presses keys that switch Orca's mode; what Orca said until it
        said the mode's name or its record shows the mode (it says nothing
        while it counts the page as loading, as it may on a busy machine),
        and whether the mode came."""
        desktop.mark()
        desktop.key(*keys)
        record = f"_inFocusMode: {focus_mode}"
        reached = desktop.wait_spoken(lambda t: name in t or any(record in line for line in desktop.lines()), LIMIT)
        return reached, name in reached or any(record in line for line in desktop.lines())

    def when(text):
        return next((at for at, said in desktop.spoken() if said == text), None)

    # The start, with the page read aloud on load as Orca does by default:
    # Orca tells the page has loaded, then the focused first button with
    # the animation's state, and reads no cell.
    said = desktop.wait_spoken(lambda t: "Animation läuft" in t, 120, 2)
    loading, button = when("Loading.  Please wait"), when("Nächster Zeittakt push button")
    check("Nächster Zeittakt push button" in said and "Animation läuft" in said and cells_in(said) == [],
          f"the start: the first button and that the animation runs, no cell: {said[:12]}")
    if button:
        print(f"      the first button spoken {(button - started).total_seconds():.2f} s after Chromium's start"
              + (f", {(button - loading).total_seconds():.2f} s after Orca's 'Loading'" if loading else ""),
              flush=True)

    # The access letters reach the page from the start (Orca is in focus
    # mode on the bar's button): P stops the animation, and the next
    # button, reached by Tab, tells so.
    desktop.key("p")
    said, sent = say(["Tab"], lambda t: "Animation angehalten" in t)
    check("Start push button" in said and "Animation angehalten" in said and cells_in(said) == [],
          f"P at the start stops the animation; Tab: the next button, stopped, and still no cell: {said}")
    answer = when("Start push button")
    if answer:
        print(f"      the first Tab to speech: {(answer - sent).total_seconds():.2f} s", flush=True)

    # Tab onto the field: its name, then the current cell in its colour;
    # on the start field that cell is red.
    say(["Tab", "Tab", "Tab"], lambda t: "Zufall push button" in t)
    said, _ = say(["Tab"], lambda t: len(cells_in(t)) >= 1)
    first = model.cell_name(0, 0, 7)
    heard = without_echo(said)
    check(heard[:2] == ["Spielfeld", "table with 24 rows 80 columns"] and cells_in(said)[:1] == [first],
          f"Tab onto the field: its name, then {first!r}; heard {said[:5]}")

    # Zufall by its letter: a field that is known, and stays (stopped).
    desktop.key("z")
    field = model.random_field(model.Twister())
    field[0][1] = 7
    said, _ = say(["Right"], lambda t: len(cells_in(t)) >= 1)
    check(cells_in(said) == [model.cell_name(1, 0, 7)], f"after Z, Right marks the next cell: {said[:2]}")
    said, _ = say(["Left"], lambda t: len(cells_in(t)) >= 1)
    field[0][0] = 7
    check(cells_in(said) == [model.cell_name(0, 0, 7)], f"and Left the first: {said[:2]}")

    # Each move: the cell it lands on, marked red, and no other cell.
    moves = [(["Right"], 1, 0), (["Down"], 1, 1), (["End"], 79, 1), (["Home"], 0, 1), (["Page_Down"], 0, 23),
             (["Up"], 0, 22), (["Page_Up"], 0, 0), (["Right"], 1, 0), (["Right"], 2, 0)]
    delays = []
    for keys, col, row in moves:
        expected = model.cell_name(col, row, 7)
        field[row][col] = 7
        said, sent = say(keys, lambda t: expected in t)
        spoken = when(expected)
        if spoken:
            delays.append((spoken - sent).total_seconds())
        check(cells_in(said) == [expected], f"{'+'.join(keys)}: {expected!r} alone; heard {said[:4]}")
    if delays:
        print(f"      key to speech: {', '.join(f'{d:.3f}' for d in delays)} s "
              f"(median {sorted(delays)[len(delays) // 2]:.3f} s)", flush=True)

    # Browse mode (Orca+A): Down goes on line by line; a row of the field is
    # read cell by cell, each in the field's colour.
    said, browsing = mode_after(["Insert+a"], "Browse mode", False)
    check(browsing, f"Orca+A: browse mode; heard {said}")
    row_read = []
    for _ in range(3):
        said, _ = say(["Down"], lambda t: len(cells_in(t)) >= 80)
        row_read = cells_in(said)
        if len(row_read) >= 80:
            break
    match = CELL.match(row_read[0]) if row_read else None
    row = int(match[2]) - 1 if match else -1
    expected = [model.cell_name(c, row, field[row][c]) for c in range(80)] if match else []
    check(row_read and row_read == expected,
          f"browse mode reads row {row + 1} cell by cell in its colours; heard {len(row_read)} cells, "
          f"first difference {next((f'{a!r} for {b!r}' for a, b in zip(row_read, expected) if a != b), 'none')}")
    said, focusing = mode_after(["Insert+a"], "Focus mode", True)
    check(focusing, f"Orca+A again: focus mode; heard {said}")
    expected = model.cell_name(3, 0, 7)
    said, _ = say(["Right"], lambda t: expected in t)
    check(cells_in(said) == [expected], f"and the keys move the mark again: {said[:2]}")

    # The running animation says nothing of its own (for three seconds);
    # the button Shift+Tab reaches then tells that it runs.
    desktop.key("s")
    desktop.mark()
    said = without_echo(desktop.wait_spoken(lambda t: False, 3, 0))
    check(said == [], f"the running animation is silent: {said[:3]}")
    said, _ = say(["shift+Tab"], lambda t: "Animation läuft" in t)
    check("Zufall push button" in said and "Animation läuft" in said,
          f"Shift+Tab: the last button, and that the animation runs: {said}")
    desktop.key("p")


if __name__ == "__main__":
    desktop = orca_session.Desktop(defaults=True)
    try:
        main(desktop)
    except Exception as error:  # noqa: BLE001 - a failure the tally reports
        check(False, f"the test ran to its end: {type(error).__name__}: {error}")
    finally:
        desktop.end()
    sys.exit(checks.summary())
