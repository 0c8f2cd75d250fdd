#!/usr/bin/python3
"""How soon GNOME's screen reader Orca speaks the cell a key moves to, and
what answering Orca costs the program: for each kind of move, the time from
the key (sent through the X server) to Orca handing the new cell to speech
(its debug record), and the program's CPU time while Orca handles the move.
Prints figures; judges nothing. Each kind of move is measured ROUNDS times,
in three of Orca's settings: a new user's (braille output on even without a
braille display, whole rows read on a row change), rows off (Orca+F11), and
rows and braille both off.

Run inside a private D-Bus session:
  dbus-run-session -- /usr/bin/python3 bench/orca_probe.py build/tavrin [rounds]"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import orca_session  # noqa: E402

PROGRAM = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3

# (what, keys from the first cell, keys back, the cell's name as spoken)
MOVES = [
    ("Right (same row)", ["Right"], ["Left"], "Spalte 2, Zeile 1"),
    ("End (same row, far)", ["End"], ["Home"], "Spalte 80, Zeile 1"),
    ("Down (next row)", ["Down"], ["Up"], "Spalte 1, Zeile 2"),
    ("Page Down (last row)", ["Page_Down"], ["Page_Up"], "Spalte 1, Zeile 24"),
    ("Ctrl+End (bottom of the column)", ["ctrl+End"], ["ctrl+Home"], "Spalte 1, Zeile 24"),
]


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat", encoding="ascii").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(braille, rows):
    desktop = orca_session.Desktop(braille=braille, rows=rows)
    figures = {what: ([], []) for what, *_ in MOVES}
    try:
        problem = desktop.start()
        if problem:
            sys.exit(problem)
        desktop.mark()
        program = desktop.start_program(PROGRAM)
        desktop.focus_window("^tavrin$")
        desktop.wait_spoken(lambda t: any("Zeittakt" in x for x in t), 30)
        for keys in (["p"], ["Tab"] * 5):  # the animation stopped, the field focused
            desktop.mark()
            desktop.key(*keys)
            desktop.wait_spoken(lambda t: False, 4, 0)
        desktop.wait_spoken(lambda t: False, 3, 1.0)
        for _ in range(ROUNDS):
            for what, there, back, cell in MOVES:
                for keys, name in ((there, cell), (back, None)):
                    desktop.wait_spoken(lambda t: False, 0.3, 0)
                    before = cpu_seconds(program.pid)
                    desktop.mark()
                    sent = desktop.key(*keys)
                    desktop.wait_spoken(lambda t: False, 8 if braille else 5, 1.0)
                    if name is None:
                        continue
                    spoken = [when for when, text in desktop.spoken() if text.startswith(name + ":")]
                    figures[what][0].append((spoken[0] - sent).total_seconds() if spoken else float("nan"))
                    # Settled: Orca asks nothing more about this move.
                    figures[what][1].append(cpu_seconds(program.pid) - before)
    finally:
        desktop.end()
    return figures


def main():
    print(f"{PROGRAM}, {ROUNDS} rounds; medians (min-max)", flush=True)
    for braille, rows, what in ((True, True, "a new user's settings"), (True, False, "rows off"),
                                (False, False, "rows and braille off")):
        started = time.monotonic()
        figures = measure(braille, rows)
        print(f"\nOrca, {what} ({time.monotonic() - started:.0f} s)")
        print(f"{'move':34} {'key to speech':>22} {'program CPU':>22}")
        for what, (latency, cpu) in figures.items():
            def show(values, unit=1000):
                return (f"{statistics.median(values) * unit:6.0f} ms ({min(values) * unit:.0f}-"
                        f"{max(values) * unit:.0f})")
            print(f"{what:34} {show(latency):>22} {show(cpu):>22}", flush=True)


if __name__ == "__main__":
    main()
