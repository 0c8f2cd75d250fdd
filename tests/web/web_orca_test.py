#!/usr/bin/python3
"""What GNOME's screen reader Orca says while a user plays with the page in
Chromium by real keys: Tab onto the field names it and its current cell,
each move names the cell it lands on and no other, browse mode reads a row
cell by cell in the field's colours, and the running animation says
nothing. Orca, Chromium, the X server and the buses are the test's own
(tests/orca_session.py); what Orca hands to speech is read from its debug
record, with the time it did so. Prints how long each move took from the
key to speech.

Orca's settings are a new user's, but for reading the whole page aloud as
it loads: the test's speech server speaks nothing and finishes each line at
once, so that reading would race through the 1920 cells and hold Orca up
for a minute, where a user would simply interrupt it.

Run inside a private D-Bus session (dbus-run-session).
Usage: web_orca_test.py PAGE"""

import json
import os
import re
import sys
import time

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
# The whole test's own limit, well inside CTest's.
DEADLINE = time.monotonic() + 170

CELL = re.compile(r"^Spalte (\d+), Zeile (\d+): (\S+)$")


def cells_in(texts):
    return [t for t in texts if CELL.match(t)]


def no_load_reading(desktop):
    path = os.path.join(desktop.home, ".local", "share", "orca", "user-settings.conf")
    with open(path, encoding="utf-8") as f:
        settings = json.load(f)
    settings["general"]["sayAllOnLoad"] = False
    with open(path, "w", encoding="utf-8") as f:
        json.dump(settings, f)


def main(desktop):
    no_load_reading(desktop)
    problem = desktop.start()
    if not check(problem is None, f"Orca starts on a desktop of its own ({problem or 'ok'})"):
        return
    desktop.mark()
    orca_chromium.start(desktop, PAGE)
    desktop.focus_window("tavrin")

    def say(keys, until, seconds=15, quiet=0.6):
        """Presses keys; what Orca said until `until` held and it then
        fell quiet, and when the key went out."""
        seconds = max(1.0, min(seconds, DEADLINE - time.monotonic()))
        desktop.mark()
        sent = desktop.key(*keys)
        return desktop.wait_spoken(until, seconds, quiet), sent

    # The start: the page, its first button with the animation's state.
    said = desktop.wait_spoken(lambda t: "Animation läuft" in t, 60)
    check("Nächster Zeittakt push button" in said and "Animation läuft" in said,
          f"the start: the first button, and that the animation runs: {said}")

    # Tab onto the field: its name, then the current cell in its colour;
    # on the start field that cell is red.
    say(["Tab", "Tab", "Tab", "Tab"], lambda t: "Zufall push button" in t)
    said, _ = say(["Tab"], lambda t: len(cells_in(t)) >= 1)
    first = model.cell_name(0, 0, 7)
    check(said[:2] == ["Spielfeld", "table with 24 rows 80 columns"] and cells_in(said)[:1] == [first],
          f"Tab onto the field: its name, then {first!r}; heard {said[:4]}")

    # Stopp and Zufall by their letters, which reach the page now that Orca
    # has switched to focus mode on the grid (in browse mode single letters
    # are Orca's own): a field that is known, and stays.
    say(["p"], lambda t: False, 1.5)
    say(["z"], lambda t: False, 1)
    field = model.random_field(model.Twister())
    field[0][1] = 7
    said, _ = say(["Right"], lambda t: len(cells_in(t)) >= 1)
    check(cells_in(said) == [model.cell_name(1, 0, 7)], f"after P and Z, Right marks the next cell: {said[:2]}")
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
        said, sent = say(keys, lambda t: expected in t, 10)
        spoken = [(when, text) for when, text in desktop.spoken() if text == expected]
        if spoken:
            delays.append((spoken[0][0] - sent).total_seconds())
        check(cells_in(said) == [expected], f"{'+'.join(keys)}: {expected!r} alone; heard {said[:4]}")
    if delays:
        print(f"      key to speech: {', '.join(f'{d:.3f}' for d in delays)} s "
              f"(median {sorted(delays)[len(delays) // 2]:.3f} s)", flush=True)

    # Browse mode (Orca+A): Down goes on line by line; a row of the field is
    # read cell by cell, each in the field's colour.
    said, _ = say(["Insert+a"], lambda t: "Browse mode" in t, 15)
    check("Browse mode" in said, f"Orca+A: browse mode; heard {said}")
    row_read = []
    for _ in range(3):
        said, _ = say(["Down"], lambda t: len(cells_in(t)) >= 80, 8)
        row_read = cells_in(said)
        if len(row_read) >= 80:
            break
    match = CELL.match(row_read[0]) if row_read else None
    row = int(match[2]) - 1 if match else -1
    expected = [model.cell_name(c, row, field[row][c]) for c in range(80)] if match else []
    check(row_read and row_read == expected,
          f"browse mode reads row {row + 1} cell by cell in its colours; heard {len(row_read)} cells, "
          f"first difference {next((f'{a!r} for {b!r}' for a, b in zip(row_read, expected) if a != b), 'none')}")
    said, _ = say(["Insert+a"], lambda t: "Focus mode" in t, 15)
    check("Focus mode" in said, f"Orca+A again: focus mode; heard {said}")
    expected = model.cell_name(3, 0, 7)
    said, _ = say(["Right"], lambda t: expected in t, 10)
    check(cells_in(said) == [expected], f"and the keys move the mark again: {said[:2]}")

    # The running animation says nothing of its own; the button Shift+Tab
    # reaches then tells that it runs.
    say(["s"], lambda t: False, 1, 0)
    desktop.mark()
    said = desktop.wait_spoken(lambda t: False, 3, 0)
    check(said == [], f"the running animation is silent: {said[:3]}")
    said, _ = say(["shift+Tab"], lambda t: "Animation läuft" in t, 8)
    check("Zufall push button" in said and "Animation läuft" in said,
          f"Shift+Tab: the last button, and that the animation runs: {said}")
    say(["p"], lambda t: False, 0.5)


if __name__ == "__main__":
    desktop = orca_session.Desktop()
    try:
        main(desktop)
    except Exception as error:  # noqa: BLE001 - a failure the tally reports
        check(False, f"the test ran to its end: {type(error).__name__}: {error}")
    finally:
        desktop.end()
    sys.exit(checks.summary())
