#!/usr/bin/env python3
"""tavrin.exe under Wine, on an X server of the test's own (Xvfb), driven by
real X input (xdotool) and read back from the screen (ImageMagick's import).

The Windows program sees what it would see on Windows: key presses, clicks,
drags and wheel notches arrive as Windows messages made by Wine from X
events. The screen is compared with what the program must show: the start
field, the first random fill's known states, and relations between
pictures (a step, Stopp, leer, a mark).

Wine here runs without a window manager. The window is then a managed one
whose frame (title bar, close box, window menu) is the window manager's to
draw, so there is none: the X window is exactly the client area. The tests
still find the client area from the grid's own pixels, not from that.

Usage: e2e_wine_test.py --exe tavrin.exe --prefix WINEPREFIX --wine ...
       --wineserver ... --xvfb ... --xdotool ... --xprop ... --import ...
       [unittest arguments]
The prefix must exist (CTest's fixture makes it). A missing tool fails."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

# The window's layout, the grid's geometry and the states' colours.
from wine_session import (BUTTONS, CELL_HEIGHT, CELL_WIDTH, CLIENT_HEIGHT, CLIENT_LEFT, CLIENT_TOP, CLIENT_WIDTH,
                          COLS, EDGE, GRID_CLIENT_HEIGHT, GRID_CLIENT_WIDTH, GRID_HEIGHT, GRID_WIDTH, PANEL_TOP, ROWS,
                          SILVER, STATE_COLOURS)
from wine_session import LARGE_SCREEN, XConnection, XServer, end_wine_session, screenshot, wine_environment

ARGS = None

NEXT, START, STOPP, LEER, ZUFALL = range(5)
STATE_OF_COLOUR = {colour: state for state, colour in enumerate(STATE_COLOURS)}
RED = 7

# The first random fill of every run: row 1, columns 1..20, and row 2,
# columns 1..10.
FIRST_FILL_ROW_1 = [8, 9, 11, 13, 9, 13, 8, 13, 6, 9, 10, 6, 7, 4, 14, 0, 15, 4, 6, 7]
FIRST_FILL_ROW_2 = [5, 9, 6, 14, 11, 1, 0, 15, 10, 10]

SETTLE_SECONDS = 5.0  # a picture that should come has this long
STILL_SECONDS = 0.6   # a picture that should stay is watched this long (15 ticks)


def black():
    return [0] * (COLS * ROWS)


def marked(field, *cells):
    field = list(field)
    for col, row in cells:
        field[row * COLS + col] = RED
    return field


def differences(shown, expected, limit=8):
    """The first cells that differ, in words."""
    said = []
    for index, (got, want) in enumerate(zip(shown, expected)):
        if got != want:
            said.append(f"column {index % COLS}, row {index // COLS}: {got} instead of {want}")
            if len(said) == limit:
                break
    return "; ".join(said)


# --- the X server, the screen and the input --------------------------------

class Desktop:
    """An X server of our own, and the tools that drive and read it."""

    def __init__(self, screen):
        self.server = XServer(ARGS.xvfb, screen)
        self.number, self.display = self.server.number, self.server.display
        self.session_running = False  # Wine's, on this display
        self.env = wine_environment(ARGS.prefix, self.display)

    def stop(self):
        """Ends the Wine session on this display, then the X server, which
        is waited for so that it removes its lock and socket."""
        self.end_session()
        self.server.stop()

    def end_session(self):
        end_wine_session(ARGS.wineserver, self.env, timeout=30)
        self.session_running = False

    def leftovers(self):
        return self.server.leftovers()

    def run(self, *command, timeout=20):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=timeout)
        if result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def xdotool(self, *args):
        return self.run(ARGS.xdotool, *args)

    def picture(self, left=0, top=0, width=None, height=None):
        """The screen, or the part of it given."""
        return screenshot(ARGS.import_, self.env, left, top, width, height)

    def windows(self):
        said = subprocess.run([ARGS.xdotool, "search", "--onlyvisible", "--name", "^tavrin$"], env=self.env,
                              capture_output=True, text=True, timeout=20).stdout
        return said.split()

    def send_delete_window(self, window):
        """What a window manager's close box sends: a WM_DELETE_WINDOW
        client message, spoken in the X protocol itself (no tool here sends
        one without a window manager)."""
        with XConnection.as_client(self.number) as x:
            x.send_client_message(window, x.intern_atom("WM_PROTOCOLS"), x.intern_atom("WM_DELETE_WINDOW"))
            # A round trip: the event is on its way when the reply comes.
            x.round_trip()


def system_colours():
    """The colours Windows' GetSysColor gives in this prefix, as RGB."""
    colours = {}
    section = None
    with open(os.path.join(ARGS.prefix, "user.reg"), encoding="utf-8", errors="replace") as registry:
        for line in registry:
            if line.startswith("["):
                section = line.split("]")[0][1:]
            elif section == r"Control Panel\\Colors":
                match = re.match(r'"(\w+)"="(\d+) (\d+) (\d+)"', line)
                if match:
                    colours[match[1]] = tuple(int(v) for v in match.groups()[1:])
    return colours


class Program:
    """tavrin.exe running under Wine on a desktop."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.started = started = time.monotonic()
        self.process = subprocess.Popen([ARGS.wine, ARGS.exe], env=desktop.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = None
        self.grid = None  # where its grid's client area is on the screen, once found
        deadline = started + 60  # Wine's first start in a prefix takes a while
        while self.window is None and time.monotonic() < deadline and self.process.poll() is None:
            found = desktop.windows()
            if found:
                self.window = int(found[0])
            else:
                time.sleep(0.1)
        self.seconds_to_window = time.monotonic() - started
        STARTS.append((self.seconds_to_window, desktop.session_running))
        desktop.session_running = True
        if self.window is None:
            self.end()
            raise AssertionError(f"no window named tavrin within 60 s (program status {self.process.poll()})")
        desktop.xdotool("windowfocus", "--sync", str(self.window))

    def exit_status(self, seconds=15):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            if self.exit_status(10) is None:
                self.process.kill()
                self.process.wait()


# --- the tests --------------------------------------------------------------

DESKTOP = None  # the large screen the tests share
STARTS = []     # how long each start took until the window was there, and whether Wine was running


def setUpModule():
    global DESKTOP
    DESKTOP = Desktop(LARGE_SCREEN)


def tearDownModule():
    cold = [f"{seconds:.1f}" for seconds, running in STARTS if not running]
    warm = sorted(seconds for seconds, running in STARTS if running)
    print(f"\n      tavrin.exe's window after: {', '.join(cold)} s as Wine's first program on a display; "
          f"{warm[len(warm) // 2] if warm else 0:.1f} s (median of {len(warm)}) with Wine running", file=sys.stderr)
    DESKTOP.stop()
    left = DESKTOP.leftovers()
    if left:
        raise AssertionError(f"Xvfb left {left}")


class TavrinTest(unittest.TestCase):
    """A program of its own for each class; the helpers drive and read it."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        if cls.desktop is None:
            cls.desktop = DESKTOP
        cls.program = Program(cls.desktop)

    @classmethod
    def tearDownClass(cls):
        cls.program.end()

    # Input.
    def key(self, *keys):
        self.desktop.xdotool("key", "--delay", "20", *keys)

    def move_to(self, x, y):
        self.desktop.xdotool("mousemove", "--sync", str(x), str(y))

    def cell_centre(self, col, row):
        left, top = self.grid_origin()
        return left + col * CELL_WIDTH + 4, top + row * CELL_HEIGHT + 9

    def click_cell(self, col, row, button=1):
        self.move_to(*self.cell_centre(col, row))
        self.desktop.xdotool("click", str(button))

    def click_button(self, index):
        left, top, width, height = BUTTONS[index]
        client_left, client_top = self.client_origin()
        self.move_to(client_left + left + width // 2, client_top + PANEL_TOP + top + height // 2)
        self.desktop.xdotool("click", "1")

    # Where things are on the screen: the grid's client area is found from
    # its lines near the X window, the window's client area from that.
    def grid_origin(self):
        if self.program.grid is None:
            self.program.grid = wait_for_grid(self.desktop, self.window_position)
        return self.program.grid

    def client_origin(self):
        left, top = self.grid_origin()
        return left - EDGE, top - EDGE

    def window_geometry(self):
        said = self.desktop.xdotool("getwindowgeometry", str(self.program.window))
        position = re.search(r"Position: (-?\d+),(-?\d+)", said)
        size = re.search(r"Geometry: (\d+)x(\d+)", said)
        return int(position[1]), int(position[2]), int(size[1]), int(size[2])

    def window_position(self):
        return self.window_geometry()[:2]

    # What the grid shows: the state of each cell, row after row (None for
    # a colour that is no state's).
    def shown(self, picture=None):
        left, top = self.grid_origin()
        picture = picture or self.desktop.picture(left, top, COLS * CELL_WIDTH, ROWS * CELL_HEIGHT)
        return [STATE_OF_COLOUR.get(picture.at(*self.cell_centre(col, row)))
                for row in range(ROWS) for col in range(COLS)]

    def assertShows(self, expected, what):
        """The grid comes to show expected within a few seconds."""
        deadline = time.monotonic() + SETTLE_SECONDS
        while True:
            shown = self.shown()
            if shown == expected:
                return shown
            if time.monotonic() > deadline:
                self.fail(f"{what}: after {SETTLE_SECONDS} s the grid shows {differences(shown, expected)}")
            time.sleep(0.05)

    def assertShowsSoon(self, condition, what):
        """The grid comes to show a field for which condition holds."""
        deadline = time.monotonic() + SETTLE_SECONDS
        while True:
            shown = self.shown()
            if condition(shown):
                return shown
            if time.monotonic() > deadline:
                self.fail(f"{what}: not shown within {SETTLE_SECONDS} s")
            time.sleep(0.05)

    def assertStays(self, expected, what):
        """The grid shows expected now and keeps showing it for a while."""
        self.assertShows(expected, what)
        deadline = time.monotonic() + STILL_SECONDS
        while time.monotonic() < deadline:
            shown = self.shown()
            if shown != expected:
                self.fail(f"{what}: the grid changed to show {differences(shown, expected)}")

    def assertSettles(self, what):
        """The grid stops changing (two pictures alike, taken some ticks
        apart) and stays so; gives what it shows."""
        deadline = time.monotonic() + SETTLE_SECONDS
        before = self.shown()
        while True:
            shown = self.shown()
            if shown == before:
                break
            if time.monotonic() > deadline:
                self.fail(f"{what}: the grid still changes after {SETTLE_SECONDS} s")
            before = shown
        self.assertStays(shown, what)
        return shown

    def stopped_and_empty(self):
        """Stopp, then leer: an empty field, the animation stopped."""
        self.key("p", "l")
        self.assertShows(black(), "Stopp and leer")

    def random_field(self, *keys):
        """The keys make a new random field; gives it."""
        before = self.shown()
        self.key(*keys)
        return self.assertShowsSoon(lambda shown: shown != before and is_random_field(shown),
                                    f"Zufall by {' '.join(keys)}")


def is_random_field(shown):
    """Every cell shows a state, and all sixteen appear."""
    return None not in shown and len(set(shown)) == 16


def find_grid(picture, near):
    """The screen position of the grid's client area: the point within 40
    pixels of near from which the cells' silver lines run, with no silver
    line left of or above it."""
    for dy in range(-40, 41):
        for dx in range(-40, 41):
            left, top = near[0] + dx, near[1] + dy
            if not (1 <= left < picture.width - GRID_CLIENT_WIDTH and 1 <= top < picture.height - GRID_CLIENT_HEIGHT):
                continue
            if (all(picture.at(left + col * CELL_WIDTH + 9, top + 5) == SILVER for col in range(COLS))
                    and all(picture.at(left + 5, top + row * CELL_HEIGHT + 19) == SILVER for row in range(ROWS))
                    and picture.at(left - 1, top + 5) != SILVER and picture.at(left + 5, top - 1) != SILVER):
                return left, top
    raise AssertionError(f"no grid of 80 x 24 cells with silver lines near {near}")


def wait_for_grid(desktop, near):
    """find_grid on the screen as it comes: Wine maps a window before it has
    painted the grid, and a busy machine paints it late (near is asked again
    each time, since the window may still be placed)."""
    deadline = time.monotonic() + SETTLE_SECONDS
    while True:
        try:
            return find_grid(desktop.picture(), near())
        except AssertionError:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.1)


class StartTest(TavrinTest):
    """The window as it first appears: nothing is typed or clicked here."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # How long a start takes: until the window is there, and until the
        # grid shows the start field (bounded: a wrong picture fails below).
        cls.seconds_to_field = None
        deadline = time.monotonic() + SETTLE_SECONDS
        while cls.seconds_to_field is None and time.monotonic() < deadline:
            try:
                start = marked(black(), (0, 0))
                if cls().shown() == start:
                    cls.seconds_to_field = time.monotonic() - cls.program.started
            except AssertionError:  # no grid on the screen yet
                time.sleep(0.1)

    def test_start_field_is_black_with_the_top_left_cell_red_and_stays_so(self):
        self.assertStays(marked(black(), (0, 0)), "the start field while the animation runs")
        print(f"\n      window {self.program.seconds_to_window:.1f} s after the start, "
              f"start field {self.seconds_to_field:.1f} s after", file=sys.stderr)

    def test_cells_lines_strips_and_face_are_drawn_as_laid_out(self):
        picture = self.desktop.picture()
        left, top = self.grid_origin()
        colours = system_colours()
        face, window = colours["ButtonFace"], colours["Window"]
        self.assertNotEqual(face, window, "the prefix's face and window colours differ")
        shown = self.shown(picture)
        bad = []
        for row in range(ROWS):
            for col in range(COLS):
                x0, y0 = left + col * CELL_WIDTH, top + row * CELL_HEIGHT
                fill = STATE_COLOURS[shown[row * COLS + col] or 0]
                for y in range(CELL_HEIGHT):
                    for x in range(CELL_WIDTH):
                        line = x == CELL_WIDTH - 1 or y == CELL_HEIGHT - 1
                        if picture.at(x0 + x, y0 + y) != (SILVER if line else fill):
                            bad.append(f"cell {col},{row} pixel {x},{y}: {picture.at(x0 + x, y0 + y)}")
        self.assertEqual(bad[:5], [], "each cell: 9 x 19 pixels of its colour, silver on its right and bottom")
        # The first cell's edges: (9, 0) and (0, 19) on its lines, (8, 18) inside it (red).
        self.assertEqual([picture.at(left + 9, top), picture.at(left, top + 19), picture.at(left + 8, top + 18)],
                         [SILVER, SILVER, STATE_COLOURS[RED]])
        strips = {picture.at(left + x, top + y)
                  for x in range(COLS * CELL_WIDTH, GRID_CLIENT_WIDTH) for y in range(GRID_CLIENT_HEIGHT)}
        strips |= {picture.at(left + x, top + y)
                   for x in range(COLS * CELL_WIDTH) for y in range(ROWS * CELL_HEIGHT, GRID_CLIENT_HEIGHT)}
        self.assertEqual(strips, {window}, "the strips right of and below the cells in the window colour")
        # The sunken edge: two pixels of shadow around the grid's client area.
        edge = {picture.at(left - d, top + 100) for d in (1, 2)} | {picture.at(left + 100, top - d) for d in (1, 2)}
        self.assertTrue(edge.isdisjoint({face, window, SILVER}), f"a sunken edge left and above: {edge}")
        client_left, client_top = self.client_origin()
        beside = {picture.at(client_left + x, client_top + y) for x in range(GRID_WIDTH, CLIENT_WIDTH, 7)
                  for y in range(0, PANEL_TOP, 7)}
        below = {picture.at(client_left + x, client_top + y) for x in range(0, CLIENT_WIDTH, 7)
                 for y in range(GRID_HEIGHT, PANEL_TOP)}
        panel_right = {picture.at(client_left + x, client_top + PANEL_TOP + y)
                       for x in range(600, CLIENT_WIDTH, 7) for y in range(52)}
        self.assertEqual(beside | below | panel_right, {face}, "the form and the panel in the face colour")

    def test_window_sits_at_698_142_with_a_fixed_size_and_a_dialog_frame(self):
        self.assertEqual(self.client_origin(), (CLIENT_LEFT, CLIENT_TOP), "the client area's top-left corner")
        # No window manager: the X window is the client area alone.
        self.assertEqual(self.window_geometry(), (CLIENT_LEFT, CLIENT_TOP, CLIENT_WIDTH, CLIENT_HEIGHT))
        # What Wine tells a window manager: no size but this one, and a frame
        # with title and window menu that can be moved and closed only. A
        # user resizes only through a window manager; without one, nothing
        # refuses an X client's own resize request (xdotool windowsize), and
        # Wine passes it on as another program's SetWindowPos, which Windows
        # would carry out too.
        hints = self.desktop.run(ARGS.xprop, "-id", str(self.program.window), "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS")
        self.assertIn(f"minimum size: {CLIENT_WIDTH} by {CLIENT_HEIGHT}", hints)
        self.assertIn(f"maximum size: {CLIENT_WIDTH} by {CLIENT_HEIGHT}", hints)
        motif = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (\w+), (\w+), (\w+)", hints)
        self.assertIsNotNone(motif, hints)
        functions, decorations = int(motif[2], 16), int(motif[3], 16)
        move, close = 0x04, 0x20
        self.assertEqual(functions, move | close, "moved and closed only: not resized, minimised or maximised")
        border, resize_handles, title, menu, minimise, maximise = 0x02, 0x04, 0x08, 0x10, 0x20, 0x40
        self.assertEqual(decorations & (border | title | menu), border | title | menu, "title bar and window menu")
        self.assertEqual(decorations & (resize_handles | minimise | maximise), 0, "no sizing border, no boxes")


class FirstFillTest(TavrinTest):
    """The first random fill, typed on the focused grid, and the steps after it."""

    def test_first_fill_shows_its_known_states_and_steps_show_one_generation_behind(self):
        self.stopped_and_empty()
        self.click_cell(40, 12)  # the grid takes the focus
        self.assertShows(marked(black(), (40, 12)), "a click on the grid")
        self.key("Z")
        fill = self.assertShowsSoon(
            lambda shown: shown[:20] == FIRST_FILL_ROW_1 and shown[COLS:COLS + 10] == FIRST_FILL_ROW_2, "Zufall")
        self.assertTrue(is_random_field(fill), f"every cell a state, all sixteen: {sorted(set(fill), key=str)}")

        # Stopp keeps the random field; a step shows the generation it
        # stepped from, Stopp then the newest.
        self.key("p")
        self.assertStays(fill, "Stopp right after Zufall")
        self.key("n")
        self.assertStays(fill, "a step shows the field it stepped from")
        self.key("p")
        first = self.assertShowsSoon(lambda shown: shown != fill and None not in shown, "Stopp after a step")
        self.key("n")
        self.assertStays(first, "the next step shows the generation Stopp showed")
        self.key("n")
        self.assertShowsSoon(lambda shown: shown != first and None not in shown, "the step after that")


class LetterTest(TavrinTest):
    """Access letters in either case, with or without Alt, click their
    buttons wherever the focus is, and the focus stays."""

    def setUp(self):
        self.stopped_and_empty()

    def check_letters(self, focus):
        for letter in ("z", "Z", "alt+z", "alt+Z"):
            with self.subTest(focus=focus, keys=letter):
                self.random_field(letter)
        for letter in ("l", "L", "alt+l"):
            with self.subTest(focus=focus, keys=letter):
                self.random_field("z")
                self.key(letter)
                self.assertStays(black(), "leer")
        # A step is seen once Stopp shows the newest generation.
        for letter in ("n", "N", "alt+n"):
            with self.subTest(focus=focus, keys=letter):
                fill = self.random_field("z")
                self.key(letter)
                self.assertStays(fill, "a step shows the field it stepped from")
                self.key("p")
                self.assertShowsSoon(lambda shown: shown != fill, "Stopp after a step")
        for start, stop in (("s", "p"), ("S", "P"), ("alt+s", "alt+p")):
            with self.subTest(focus=focus, keys=(start, stop)):
                fill = self.random_field("z")
                self.key(start)
                self.assertShowsSoon(lambda shown: shown != fill, "the animation runs after Start")
                self.key(stop)
                self.assertSettles("the animation stops with Stopp")

    def test_letters_with_a_button_focused_leave_the_focus_there(self):
        self.click_button(LEER)  # leer, and the focus on it
        self.check_letters("leer")
        self.random_field("z")
        self.key("space")
        self.assertStays(black(), "Space clicks leer: it kept the focus")

    def test_letters_with_the_grid_focused_leave_the_focus_there(self):
        self.click_cell(10, 5)
        self.assertShows(marked(black(), (10, 5)), "a click on the grid")
        self.check_letters("grid")
        self.key("l")
        self.assertShows(black(), "leer")
        self.key("Right")
        self.assertShows(marked(black(), (11, 5)), "Right moves the mark: the grid kept the focus")


class KeyboardTest(TavrinTest):
    """Tab order, arrows among the buttons, Enter on release, Space, Esc."""

    def setUp(self):
        self.stopped_and_empty()

    def test_five_tabs_from_the_first_button_reach_the_grid_and_shift_tab_goes_back(self):
        self.click_cell(3, 3)  # the current cell
        self.click_button(NEXT)  # a step of a lone cell keeps it; the focus on the first button
        field = marked(black(), (3, 3))
        self.assertStays(field, "a lone cell stays after a step")
        self.key(*["Tab"] * 5, "Right")
        field = marked(field, (4, 3))
        self.assertShows(field, "Right after five Tabs")
        # With the grid focused Enter and Space do nothing, Esc neither.
        self.key("Return", "space", "Escape")
        self.assertStays(field, "Enter, Space and Esc on the grid")
        self.random_field("shift+Tab", "space")  # Zufall, the last button
        self.key("l", "Tab", "Down")  # leer by its letter; from Zufall on to the grid
        field = marked(black(), (4, 4))
        self.assertShows(field, "Down after Tab from the last button")
        self.key("Tab", "shift+Tab", "Down")  # round to the first button and back
        self.assertShows(marked(field, (4, 5)), "Down after Tab and Shift+Tab from the grid")

    def test_arrow_keys_move_among_the_buttons_only_and_wrap(self):
        self.click_button(NEXT)
        self.random_field("Left", "space")  # from the first button to the last: Zufall
        self.assertSettles("Zufall leaves the animation stopped")
        for keys in (["Right"] * 5, ["Down"] * 5, ["Left"] * 5, ["Up"] * 5):
            with self.subTest(keys=keys):
                # Five moves go round the five buttons back to Zufall; with
                # the grid among them they would end elsewhere.
                self.random_field(*keys, "space")
                self.assertSettles("Zufall leaves the animation stopped")
        self.key("Up", "space")
        self.assertStays(black(), "the button before Zufall is leer")

    def test_enter_clicks_the_focused_button_when_released(self):
        self.click_button(LEER)
        fill = self.random_field("z")
        self.desktop.xdotool("keydown", "Return")
        try:
            # Held longer than the X server's key repeat delay: repeats do not click.
            self.assertStays(fill, "Enter held down on leer")
        finally:
            self.desktop.xdotool("keyup", "Return")
        self.assertStays(black(), "Enter released on leer")
        fill = self.random_field("z")
        self.key("Escape")
        self.assertStays(fill, "Esc does nothing")
        self.key("space")
        self.assertStays(black(), "Space on leer")


class MouseTest(TavrinTest):
    """Clicks, drags and the wheel mark cells; keys move the mark."""

    def setUp(self):
        self.stopped_and_empty()

    def test_left_click_marks_other_buttons_do_nothing(self):
        self.click_cell(5, 3)
        field = marked(black(), (5, 3))
        self.assertShows(field, "a left click")
        for button in (2, 3):
            with self.subTest(button=button):
                self.click_cell(30, 10, button)
                self.assertStays(field, f"a click of button {button}")

    def test_drag_marks_each_reported_position_clamped_to_the_edge_cells(self):
        left, top = self.grid_origin()
        right, bottom = left + GRID_CLIENT_WIDTH, top + GRID_CLIENT_HEIGHT  # exclusive
        self.move_to(*self.cell_centre(10, 10))
        self.desktop.xdotool("mousedown", "1")
        try:
            path = [
                (self.cell_centre(20, 10), (20, 10)),
                ((left - 100, self.cell_centre(0, 12)[1]), (0, 12)),     # left of the grid
                ((self.cell_centre(30, 0)[0], top - 100), (30, 0)),      # above it
                ((right + 300, self.cell_centre(0, 5)[1]), (79, 5)),     # right of it, over the form
                ((self.cell_centre(40, 0)[0], bottom + 250), (40, 23)),  # below the window
                ((left + 802, self.cell_centre(0, 7)[1]), (79, 7)),      # in the right strip
            ]
            field = marked(black(), (10, 10))
            for (x, y), cell in path:
                self.move_to(x, y)
                field = marked(field, cell)
                self.assertShows(field, f"dragged to {x}, {y}")
        finally:
            self.desktop.xdotool("mouseup", "1")
        self.assertStays(field, "the release where the last move went")

    # Wine hands the wheel to the window under the pointer, as Windows 10
    # and 11 do by default, so the grid gets it with a button focused too;
    # the form's passing on of a wheel sent to the focused button (the
    # older setting) is never reached here: win_input_test sends it so.
    def test_wheel_moves_the_mark_by_rows_and_with_ctrl_by_columns(self):
        steps = [
            (["click", "5"], (0, 1)),                               # towards the user: down
            (["click", "4", "click", "4"], (0, -1)),                # away: up, two notches
            (["keydown", "ctrl", "click", "5", "keyup", "ctrl"], (1, -1)),
            (["keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl"], (-1, -1)),
        ]
        field = black()
        for focus, (col, row) in (("grid", (40, 10)), ("first button", (20, 15))):
            with self.subTest(focus=focus):
                self.click_cell(col, row)
                field = marked(field, (col, row))
                if focus == "first button":
                    self.key("Tab")  # from the grid round to the first button
                self.move_to(*self.cell_centre(60, 20))  # the pointer over the grid, elsewhere
                for action, (dx, dy) in steps:
                    self.desktop.xdotool(*action)
                    field = marked(field, (col + dx, row + dy))
                    self.assertShows(field, f"{focus} focused, {' '.join(action)}")

    def test_keys_move_the_mark_on_the_focused_grid_stopping_at_the_edges(self):
        self.click_cell(40, 12)
        field = marked(black(), (40, 12))
        steps = [
            ("Right", (41, 12)), ("Down", (41, 13)), ("Left", (40, 13)), ("Up", (40, 12)),
            ("Next", (40, 23)), ("Down", (40, 23)), ("Prior", (40, 0)), ("Up", (40, 0)),
            ("End", (79, 0)), ("Right", (79, 0)), ("Home", (0, 0)), ("Left", (0, 0)),
            ("ctrl+End", (0, 23)), ("ctrl+Home", (0, 0)), ("End", (79, 0)), ("ctrl+End", (79, 23)),
        ]
        current = (40, 12)
        for key, cell in steps:
            self.key(key)
            field = marked(field, cell)
            if cell == current:  # at an edge: no move, no wrap
                self.assertStays(field, f"{key} at column {cell[0]}, row {cell[1]}")
            else:
                self.assertShows(field, f"{key} towards column {cell[0]}, row {cell[1]}")
            current = cell


class ClosingTest(unittest.TestCase):
    """Every way to close the window ends the program with status 0."""

    def check_closes(self, close, what):
        program = Program(DESKTOP)
        try:
            close(program)
            status = program.exit_status()
            self.assertEqual(status, 0, f"{what}: exit status")
            self.assertEqual(DESKTOP.windows(), [], f"{what}: the window is gone")
        finally:
            program.end()

    def test_alt_f4(self):
        self.check_closes(lambda program: DESKTOP.xdotool("key", "alt+F4"), "Alt+F4 on the first button")

    def test_alt_f4_on_the_grid_while_the_animation_runs_on_a_random_field(self):
        def close(program):
            DESKTOP.xdotool("key", "z")
            left, top = wait_for_grid(DESKTOP, lambda: (CLIENT_LEFT, CLIENT_TOP))
            DESKTOP.xdotool("mousemove", "--sync", str(left + 50), str(top + 50), "click", "1")
            DESKTOP.xdotool("key", "alt+F4")
        self.check_closes(close, "Alt+F4 on the grid")

    # The close box and the window menu are the window manager's under Wine,
    # and there is none here (Alt+Space opens nothing): the close box is
    # tested by what a window manager sends when it is clicked. The window
    # menu's Close sends the same WM_CLOSE as Alt+F4.
    def test_close_box_of_a_window_manager(self):
        self.check_closes(lambda program: DESKTOP.send_delete_window(program.window), "WM_DELETE_WINDOW")

    def test_end_of_the_session(self):
        def end_session(program):
            DESKTOP.run(ARGS.wine, "wineboot", "--end-session", timeout=60)
        self.check_closes(end_session, "wineboot --end-session")


class SmallScreenTest(TavrinTest):
    """On a 1366 x 768 screen the window moves left just enough to lie on it
    whole, frame included."""

    @classmethod
    def setUpClass(cls):
        DESKTOP.end_session()  # Wine's desktop process keeps the display it started on
        cls.desktop = Desktop("1366x768x24")
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.desktop.stop()
        left = cls.desktop.leftovers()
        cls.desktop = None
        if left:
            raise AssertionError(f"Xvfb left {left}")

    def test_window_is_moved_onto_the_screen_and_still_closes_with_status_0(self):
        left, top = self.client_origin()
        # Its frame's right border (a few pixels, the system's metric)
        # must fit too; on Windows the frame counts, and Wine keeps it even
        # where no window manager draws it.
        self.assertEqual(top, CLIENT_TOP, "it fits from top to bottom: no vertical move")
        self.assertLessEqual(left + CLIENT_WIDTH, 1366, "the client area lies on the screen")
        self.assertGreaterEqual(left + CLIENT_WIDTH, 1366 - 8, "moved just enough, by no more than a frame")
        self.assertEqual(self.window_geometry(), (left, top, CLIENT_WIDTH, CLIENT_HEIGHT))
        self.assertStays(marked(black(), (0, 0)), "the start field")
        self.key("alt+F4")
        self.assertEqual(self.program.exit_status(), 0)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("exe", "prefix", "wine", "wineserver", "xvfb", "xdotool", "xprop", "import"):
        parser.add_argument("--" + option, required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.import_ = getattr(ARGS, "import")
    missing = [tool.rstrip("_") for tool in ("wine", "wineserver", "xvfb", "xdotool", "xprop", "import_")
               if not shutil.which(getattr(ARGS, tool))]
    if missing:
        sys.exit(f"missing: {', '.join(missing)} (./build.sh windows test installs them)")
    for path, what in ((ARGS.exe, "the program"), (os.path.join(ARGS.prefix, "user.reg"), "the Wine prefix")):
        if not os.path.exists(path):
            sys.exit(f"{what} is not there: {path}")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
