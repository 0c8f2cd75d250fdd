#!/usr/bin/env python3
"""A screen reader in a second process follows tavrin.exe through MSAA,
under Wine on an X server of the test's own (Xvfb).

tavrin.exe runs; msaa_reader.exe (a Windows program of ours that uses only
MSAA, as NVDA does) reads the grid's table and all 1920 names, then listens
out of context for focus and selection events while this script moves the
current cell with real X input (xdotool), the animation stopped: a click,
an arrow key, a wheel notch and Page Down with the grid focused, then a
wheel notch while a button has the focus, which must bring a selection
event and no focus event. Last the reader reviews an unmarked cell with
accSelect(TAKEFOCUS), which must mark nothing, and marks another with its
default action.

Usage: msaa_reader_test.py --exe tavrin.exe --reader msaa_reader.exe
       --prefix WINEPREFIX --wine ... --wineserver ... --xvfb ... --xdotool ...
The prefix must exist (CTest's fixture makes it)."""

import argparse
import queue
import subprocess
import sys
import threading
import time

from wine_session import XServer, end_wine_session, wine_environment

ROLE_SYSTEM_TABLE = 0x18
READER_TIMEOUT = 60  # Wine's first start of a program in a session is slow


def child_id(col, row):
    return row * 80 + col + 1


def heard(kind, col, row):
    return f"heard {kind} {child_id(col, row)} Spalte {col + 1}, Zeile {row + 1}: rot"


class Session:
    """An X server of the test's own with Wine on it."""

    def __init__(self, args):
        self.args = args
        self.server = XServer(args.xvfb)
        self.env = wine_environment(args.prefix, self.server.display)

    def xdotool(self, *args):
        return subprocess.run([self.args.xdotool, *args], env=self.env, capture_output=True, text=True,
                              timeout=20, check=True).stdout

    def end(self):
        end_wine_session(self.args.wineserver, self.env, timeout=30)
        self.server.stop()


class Reader:
    """msaa_reader.exe, its lines read as they come."""

    def __init__(self, session, last_child):
        self.process = subprocess.Popen([session.args.wine, session.args.reader, str(last_child)], env=session.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, encoding="utf-8",
                                        errors="replace")
        self.lines = queue.Queue()
        self.all = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\r\n"))
        self.lines.put(None)

    def wait_for(self, wanted, seconds):
        """The first line starting with wanted, within seconds, or None;
        every line read is kept in self.all."""
        deadline = time.monotonic() + seconds
        while True:
            for line in self.all:
                if line.startswith(wanted):
                    return line
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                deadline = 0
            else:
                self.all.append(line)


FAILURES = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        FAILURES.append(what)


def main():
    parser = argparse.ArgumentParser()
    for name in ("exe", "reader", "prefix", "wine", "wineserver", "xvfb", "xdotool"):
        parser.add_argument(f"--{name}", required=True)
    args = parser.parse_args()

    session = Session(args)
    program = subprocess.Popen([args.wine, args.exe], env=session.env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        window = ""
        while not window and time.monotonic() < deadline:
            window = subprocess.run([args.xdotool, "search", "--onlyvisible", "--name", "^tavrin$"],
                                    env=session.env, capture_output=True, text=True).stdout.split()
            window = window[0] if window else ""
            if not window:
                time.sleep(0.1)
        if not window:
            raise SystemExit("no tavrin window within 60 s")
        session.xdotool("windowfocus", "--sync", window)

        # The last move's cell: selected while a button has the focus.
        reader = Reader(session, child_id(31, 22))
        table = reader.wait_for("table ", READER_TIMEOUT)
        check(table == f"table {ROLE_SYSTEM_TABLE} 1920 Spielfeld", f"a table of 1920 cells named Spielfeld: {table}")
        names = reader.wait_for("names ", READER_TIMEOUT)
        said = (names or "names 0 - 0").split(" ", 3)
        check(said[1] == "1920", f"all 1920 names as expected (Spalte 1, Zeile 1: rot, the rest schwarz): {names}")
        print(f"      a second process read the 1920 names in {said[-1]} s", flush=True)
        grid = reader.wait_for("grid ", READER_TIMEOUT)
        if not grid:
            raise SystemExit(f"the reader did not start listening: {reader.all}")
        _, x, y = grid.split()
        x, y = int(x), int(y)

        # Stopped (P types Stopp's access letter), so that the marked cells
        # stay red until the reader asks for their names.
        session.xdotool("key", "p")
        moves = [
            ("a click on cell 30, 7", ["mousemove", "--sync", str(x + 305), str(y + 150), "click", "1"], (30, 7)),
            ("the Right key", ["key", "Right"], (31, 7)),
            ("a wheel notch down", ["click", "5"], (31, 8)),
            ("Page Down", ["key", "Next"], (31, 23)),
        ]
        for what, xdotool, (col, row) in moves:
            session.xdotool(*xdotool)
            for kind in ("selection", "focus"):
                line = heard(kind, col, row)
                check(reader.wait_for(line, 10) is not None, f"{what}: '{line}'")
        # Tab takes the focus to the first button; the wheel over the grid
        # still moves the current cell.
        session.xdotool("key", "Tab")
        session.xdotool("click", "4")
        line = heard("selection", 31, 22)
        check(reader.wait_for(line, 10) is not None, f"a wheel notch up with a button focused: '{line}'")
        try:
            status = reader.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            reader.process.kill()
            status = None
        reader.wait_for("(the end)", 2)
        check(status == 0, f"the reader ends once it has heard the last move: status {status}")
        check(not any(line.startswith(f"heard focus {child_id(31, 22)}") for line in reader.all),
              "no focus event while a button has the focus")
        # Reviewing moves the focus to the grid and marks nothing; the
        # default action marks.
        reviewed = f"reviewed {child_id(11, 2)} Spalte 12, Zeile 3: schwarz 1"
        check(reviewed in reader.all, f"accSelect TAKEFOCUS focuses the grid and marks nothing: '{reviewed}'")
        marked = f"marked {child_id(12, 2)} Spalte 13, Zeile 3: rot"
        check(marked in reader.all, f"the default action marks the cell: '{marked}'")
        if FAILURES:
            print("      the reader said:\n        " + "\n        ".join(reader.all), flush=True)
    finally:
        program.terminate()
        session.end()
    if FAILURES:
        sys.exit(1)


if __name__ == "__main__":
    main()
