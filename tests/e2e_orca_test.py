#!/usr/bin/python3
"""What GNOME's screen reader Orca says while a user plays with the built
program by real keys: the start, Tab through the buttons onto the field,
each kind of move naming the cell it lands on, the colours after the
commands, and silence while the animation runs. Orca runs with a new user's
settings (key echo off, so that only what the program tells is heard), in
a desktop of its own (orca_session.py), beside a stand-in for the user's own
Orca, which it leaves alone; what it says is read from its debug record.
Each wait has its limit, and the whole test a budget well within CTest's:
when what was waited for is not heard, the test stops there and says what
it waited for and what it heard.

Run inside a private D-Bus session (dbus-run-session).
Usage: e2e_orca_test.py PROGRAM"""

import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orca_session  # noqa: E402
import e2e_desktop  # noqa: E402
from e2e_desktop import Checks  # noqa: E402

PROGRAM = sys.argv[1]
BUDGET = 180  # seconds for the whole test; CTest ends it at 240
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


class Stop(Exception):
    """What was waited for did not come: the steps after it would only wait
    in vain too."""


def orcas_of_this_user():
    """The processes /usr/bin/orca takes for another Orca: named orca,
    owned by this user (what its `pgrep -u UID -x orca` finds)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm", encoding="utf-8") as comm:
                if comm.read().strip() == "orca" and os.stat(f"/proc/{pid}").st_uid == os.getuid():
                    found.append(int(pid))
        except OSError:
            continue
    return found


def start_stand_in(folder):
    """A process named orca of this user, as the user's own Orca would be:
    sleep, started under that name, for longer than CTest lets the test run
    (and no longer, should the test be ended before it can end it)."""
    name = os.path.join(folder, "orca")
    os.symlink("/bin/sleep", name)
    return subprocess.Popen([name, "300"])


def main(desktop, stand_in):
    end = time.monotonic() + BUDGET

    def hear(keys, what, until, seconds=15, quiet=0.6):
        """The keys, then what Orca says until `until` holds and a quiet
        moment follows: a check that it holds then. When it does not
        within `seconds` (or what is left of the test's budget), the failed
        check says what was awaited and what was heard, and the test
        stops."""
        limit = max(0.0, min(seconds, end - time.monotonic()))
        if keys:  # without keys: what is said since the last mark
            desktop.mark()
            desktop.key(*keys)
        said = desktop.wait_spoken(until, limit, quiet)
        step = "+".join(keys) or "the start"
        if not check(until(said), f"{step}: {what}" if until(said) else
                     f"{step}: waited {limit:.0f} s for {what}; heard {len(said)}: "
                     f"{said[:6]}{' ...' if len(said) > 6 else ''}"):
            raise Stop()
        return said

    def quiet_for(keys, seconds):
        """The keys, then what is said within `seconds` (the animation
        runs silently, so nothing is awaited)."""
        desktop.mark()
        desktop.key(*keys)
        return desktop.wait_spoken(lambda t: False, seconds, 0)

    # Named orca once it has started sleep.
    found = time.monotonic() + 10
    while stand_in.pid not in orcas_of_this_user() and time.monotonic() < found and stand_in.poll() is None:
        time.sleep(0.05)
    check(stand_in.pid in orcas_of_this_user(),
          f"a stand-in for the user's own Orca runs, as Orca itself would find it (pid {stand_in.pid})")
    problem = desktop.start()
    if not check(problem is None, f"Orca starts on a desktop of its own beside it ({problem or 'ok'})"):
        return
    check(desktop.orca.pid not in orcas_of_this_user(), "the test's Orca is not one the user's Orca would find")
    desktop.mark()
    desktop.start_program(PROGRAM)
    desktop.focus_window("^tavrin$")

    # The start: the window, then the focused first button with the
    # animation's state.
    hear([], "the window, then the first button with the running animation",
         lambda t: t[-3:] == ["tavrin", "Nächster Zeittakt push button", "Animation läuft"], 30)

    # Stopp and Zufall by their access letters (a field that is known),
    # then Tab: the next button tells the stopped animation. (Qt 6.4 tells
    # a changed description with the object instead of the new text, which
    # Orca 43 cannot speak; the button Tab reaches tells it.)
    hear(["p", "z", "Tab"], "the next button with the stopped animation",
         lambda t: t[-2:] == ["Start push button", "Animation angehalten"])
    # One Tab at a time: Orca drops a focus it has not spoken yet when the
    # next one is already waiting.
    for button in ["Stopp", "leer", "Zufall"]:
        expected = [f"{button} push button", "Animation angehalten"]
        hear(["Tab"], f"the next button with the stopped animation: {expected}", lambda t: t == expected)

    # Tab onto the field: the field once, then its current cell, which
    # Orca reads with the rest of its row.
    first = ["Spielfeld", "table with 24 rows 80 columns", "Spalte 1, Zeile 1: hellgrün", "Spalte 2, Zeile 1: gelb"]
    hear(["Tab"], f"the field once, then its current cell after the random fill, in its row: {first} ...",
         lambda t: t[:4] == first and is_row(t[2:], 1))

    # Each kind of move names the cell it lands on, marked red; a move to
    # another row reads that row (Orca's default for tables).
    moves = [
        (["Right"], 2, 1, False), (["End"], 80, 1, False), (["Left"], 79, 1, False), (["Home"], 1, 1, False),
        (["Down"], 1, 2, True), (["Up"], 1, 1, True), (["Page_Down"], 1, 24, True), (["Page_Up"], 1, 1, True),
        (["ctrl+End"], 1, 24, True), (["ctrl+Home"], 1, 1, True), (["ctrl+End"], 1, 24, True),
        (["End"], 80, 24, False), (["Page_Up"], 80, 1, True),  # a long jump to the far column
    ]
    for keys, col, row, whole_row in moves:
        cell = f"Spalte {col}, Zeile {row}: rot"
        if whole_row:
            hear(keys, f"row {row} read whole, with {cell!r} in column {col}",
                 lambda t: is_row(t, row) and t[col - 1] == cell, 20)
        else:
            hear(keys, f"{cell!r} alone", lambda t: t == [cell], 20)

    # Leer empties the field: back onto it, its current cell is black.
    black = ["Spalte 1, Zeile 1: schwarz", "Spalte 80, Zeile 1: schwarz"]
    hear(["l", "shift+Tab", "Tab"], f"after leer, row 1 read whole and black, from {black[0]!r} to {black[1]!r}",
         lambda t: is_row(t, 1) and cells_in(t)[::79] == black, 20)

    # Orca+F11 (Insert is Orca's key) switches row reading off, as the
    # README tells Orca users: a row change then names the cell alone.
    hear(["Insert+F11"], "'Speak cell'", lambda t: t == ["Speak cell"])
    hear(["Down"], "then 'Spalte 80, Zeile 2: rot' alone", lambda t: t == ["Spalte 80, Zeile 2: rot"])

    # The running animation says nothing, however long it runs.
    said = quiet_for(["s"], 3)
    check(said == [], f"the running animation is silent: {said[:3]}")
    quiet_for(["p"], 0.5)


if __name__ == "__main__":
    folder = tempfile.mkdtemp(prefix="tavrin-orca-stand-in-")
    stand_in = start_stand_in(folder)
    desktop = orca_session.Desktop()
    try:
        main(desktop, stand_in)
    except Stop:
        pass
    finally:
        desktop.end()
        check(stand_in.poll() is None, "the stand-in for the user's Orca still runs, untouched")
        e2e_desktop.end(stand_in)
        os.unlink(os.path.join(folder, "orca"))
        os.rmdir(folder)
    sys.exit(checks.summary())
