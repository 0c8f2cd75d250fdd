#!/usr/bin/python3
"""What GNOME's screen reader Orca says while a user plays with the built
program by real keys: the start, Tab through the buttons onto the field,
each kind of move naming the cell it lands on, the colours after the
commands, and silence while the animation runs. Orca runs with a new user's
settings (key echo off, so that only what the program tells is heard), in
a desktop of its own (orca_session.py); what it says is read from its debug
record.

Run inside a private D-Bus session (dbus-run-session).
Usage: e2e_orca_test.py PROGRAM"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_session  # noqa: E402
from e2e_desktop import Checks  # noqa: E402

PROGRAM = sys.argv[1]
checks = Checks()
check = checks.check


CELL = re.compile(r"^Spalte (\d+), Zeile (\d+): (\S+)$")
COLOURS = {"schwarz", "dunkelrot", "grün", "oliv", "marineblau", "violett", "blaugrün", "rot", "hellgrün", "gelb",
           "blau", "magenta", "türkis", "mintgrün", "himmelblau", "creme"}


def cells_in(texts):
    return [t for t in texts if CELL.match(t)]


def is_row(texts, row):
    """Orca's reading of a whole row: the 80 cells of that row from the
    first column, each with a colour."""
    said = [CELL.match(t) for t in cells_in(texts)]
    return len(said) == 80 and all(m and int(m[1]) == i + 1 and int(m[2]) == row and m[3] in COLOURS
                                   for i, m in enumerate(said))


def main(desktop):
    problem = desktop.start()
    if not check(problem is None, f"Orca starts on a desktop of its own ({problem or 'ok'})"):
        return
    desktop.mark()
    desktop.start_program(PROGRAM)
    desktop.focus_window("^tavrin$")

    # The start: the window, then the focused first button with the
    # animation's state.
    said = desktop.wait_spoken(lambda t: "Animation läuft" in t, 30)
    check(said[-3:] == ["tavrin", "Nächster Zeittakt push button", "Animation läuft"],
          f"the start: the window and the first button with the animation's state: {said}")

    def say(keys, until, seconds=15, quiet=0.6):
        desktop.mark()
        desktop.key(*keys)
        return desktop.wait_spoken(until, seconds, quiet)

    # Stopp and Zufall by their access letters: a field that is known.
    said = say(["p"], lambda t: False, 2)
    # Qt 6.4 tells a changed description with the object instead of the
    # new text, which Orca 43 cannot speak: the command itself is silent,
    # the next button Tab reaches tells the new state.
    check(said == [], f"P stops the animation silently: {said}")
    say(["z"], lambda t: False, 1)

    said = say(["Tab"], lambda t: "Animation angehalten" in t)
    check(said == ["Start push button", "Animation angehalten"], f"Tab: the next button, now stopped: {said}")
    said = say(["Tab", "Tab", "Tab"], lambda t: t.count("Animation angehalten") == 3)
    check(said == ["Stopp push button", "Animation angehalten", "leer push button", "Animation angehalten",
                   "Zufall push button", "Animation angehalten"], f"Tab through the other buttons: {said}")

    # Tab onto the field: the field once, then its current cell, which
    # Orca reads with the rest of its row.
    said = say(["Tab"], lambda t: len(cells_in(t)) >= 80)
    check(said[:2] == ["Spielfeld", "table with 24 rows 80 columns"], f"Tab onto the field names it once: {said[:2]}")
    check(is_row(said[2:], 1) and said[2:4] == ["Spalte 1, Zeile 1: hellgrün", "Spalte 2, Zeile 1: gelb"],
          f"then its current cell after the random fill, in its row: {said[2:5]}")

    # Each kind of move names the cell it lands on, marked red; a move to
    # another row reads that row (Orca's default for tables).
    moves = [
        (["Right"], 2, 1, False), (["End"], 80, 1, False), (["Left"], 79, 1, False), (["Home"], 1, 1, False),
        (["Down"], 1, 2, True), (["Up"], 1, 1, True), (["Page_Down"], 1, 24, True), (["Page_Up"], 1, 1, True),
        (["ctrl+End"], 1, 24, True), (["ctrl+Home"], 1, 1, True), (["ctrl+End"], 1, 24, True),
        (["End"], 80, 24, False), (["Page_Up"], 80, 1, True),  # a long jump to the far column
    ]
    for keys, col, row, whole_row in moves:
        expected = f"Spalte {col}, Zeile {row}: rot"
        said = say(keys, lambda t: expected in t and (not whole_row or len(cells_in(t)) >= 80), 20)
        if whole_row:
            ok = is_row(said, row) and said[col - 1] == expected
        else:
            ok = said == [expected]
        check(ok, f"{'+'.join(keys)}: {expected!r} ({len(said)} said, first {said[:2]})")

    # Leer empties the field: back onto it, its current cell is black.
    say(["l"], lambda t: False, 1)
    said = say(["shift+Tab", "Tab"], lambda t: len(cells_in(t)) >= 80, 20)
    check(is_row(said, 1) and cells_in(said)[::79] == ["Spalte 1, Zeile 1: schwarz", "Spalte 80, Zeile 1: schwarz"],
          f"after leer the field's cells are black: {cells_in(said)[:2]}")

    # Orca+F11 (Insert is Orca's key) switches row reading off, as the
    # README tells Orca users: a row change then names the cell alone.
    said = say(["Insert+F11"], lambda t: "Speak cell" in t)
    check(said == ["Speak cell"], f"Orca+F11: {said}")
    said = say(["Down"], lambda t: "Spalte 80, Zeile 2: rot" in t)
    check(said == ["Spalte 80, Zeile 2: rot"], f"Down then names the cell alone: {said[:3]}")

    # The running animation says nothing, however long it runs.
    said = say(["s"], lambda t: False, 3, 0)
    check(said == [], f"the running animation is silent: {said[:3]}")
    say(["p"], lambda t: False, 0.5)


if __name__ == "__main__":
    desktop = orca_session.Desktop()
    try:
        main(desktop)
    finally:
        desktop.end()
    sys.exit(checks.summary())
