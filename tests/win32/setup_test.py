#!/usr/bin/env python3
"""The setup program as an administrator deploys it, run silently (/S) in a
Wine prefix of its own:
- for all users (/AllUsers) it puts the program, its licence (CRLF) and text
  and the uninstaller into Program Files\\tavrin, one shortcut into the
  Start menu and the entry under Apps & features (HKLM), and nothing else;
  the installed program starts with its icon and shows its grid, at 144 DPI
  too with its standard size and every caption whole; setup run again over
  the running program closes it (status 0) and puts the new file in place,
  leaving alone a window of tavrin's class in another program and another
  program's "TfrmMain"; run by hand it first says so in a message box,
  tavrin still running, and Cancel there ends it with status 1 and nothing
  changed; run by hand with tavrin.exe held open, it says so and ends with
  status 3;
- every failure ends with its own status and leaves the installed copy as
  it was (files, shortcut, entry): a tavrin that will not close (2), a
  tavrin.exe running where setup finds no window of it, as in another
  user's session (3), a tavrin.exe another program holds open sharing
  nothing (3), for setup and uninstaller alike; the uninstaller, run
  silently while the program runs, closes it and takes all of it away;
- just for the current user (/CurrentUser) the same goes into the user's own
  programs folder, Start menu and registry (HKCU), nothing into Program
  Files or HKLM, and an upgrade without a switch keeps that mode and folder;
- the previous release's running copy (a "TfrmMain" window in a process
  running the installed tavrin.exe) is closed on upgrade; an undo that
  fails ends with 6 and keeps the original aside for the next run to put
  back; while one setup runs, another and the uninstaller end with 5;
- into a folder given with /D=, installed once more over it (the same folder
  again), then moved with /D= to another folder (the old one goes; a move
  failing half-way is undone), and uninstalled through the entry's
  QuietUninstallString;
- one folder under other names (8.3, ".", "..", a link) is upgraded and
  uninstalled in place, /D= inside or around it refused (3), an edited
  entry, a stray uninstaller and a gone entry end with 7;
- the user's files of the package's names, an invalid /D= and the user's
  own shortcut stop setup before it changes anything (3);
- the entry records each installed file's size and SHA-256, and only those
  bytes are setup's: an edited README.txt, a README.txt of the user's in
  the entry's folder and an entry edited to name the user's texts stop
  setup (9, nothing changed), the uninstaller keeps them; a user's empty
  ~setup.old stays; a set-aside copy held once there is no going back
  ends a move or an uninstall with 10 and is removed by the next setup;
- a /D= with a "/", quotes or 1,100 characters is refused (3), and a
  running unzipped tavrin in a refused folder is not closed;
- setup and uninstaller killed at steps of their journal are finished or
  undone by the next setup (0), the folders setup made going with tavrin."""
import argparse
import getpass
import hashlib
import os
import re
import select
import shutil
import subprocess
import sys
import time
from pathlib import Path

# Where the window's cells are on a screen large enough for it, their
# states' colours and the silver lines between them.
from wine_session import (BUTTONS, CELL_HEIGHT, CELL_WIDTH, CLIENT_HEIGHT, CLIENT_LEFT, CLIENT_TOP, CLIENT_WIDTH, COLS,
                          EDGE, PANEL_TOP, ROWS, SILVER, STATE_COLOURS)
from wine_session import XServer, XServerError, end_wine_session, screenshot, wine_environment

UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\tavrin"
UNINSTALL_SECTION = r"[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\tavrin]"
INSTALLED_FILES = {"tavrin.exe", "LICENSE.txt", "README.txt", "Uninstall.exe"}
# tavrin's main window class, and a common one of other programs'.
TAVRIN_WINDOW_CLASS = "tavrin.TfrmMain.FFB5B8C6-A495-47DC-9F91-57378684EC07"
FOREIGN_WINDOW_CLASS = "TfrmMain"
# The setup's exit statuses.
DONE, CANCELLED, FILE_BLOCKED, BUSY, NOT_PUT_BACK, NOT_REGISTERED, NOT_CLOSED, NOT_SETUPS, LEFT_BEHIND = \
    0, 1, 3, 5, 6, 7, 8, 9, 10


class Mode:
    """Where an install for all users or for the current user goes: its
    default folder, its Start menu folder (under C:), the registry root of
    its uninstall entry and the file Wine keeps that part of the registry in."""

    def __init__(self, name, folder, start_menu, root, hive):
        self.name, self.folder, self.start_menu, self.root, self.hive = name, folder, Path(start_menu), root, hive


# Wine names the Windows user after the Unix one.
USER = getpass.getuser()
ALL_USERS = Mode("for all users", r"C:\Program Files\tavrin", "ProgramData/Microsoft/Windows/Start Menu/Programs",
                 "HKLM", "system.reg")
CURRENT_USER = Mode("just for the current user", rf"C:\users\{USER}\AppData\Local\Programs\tavrin",
                    f"users/{USER}/AppData/Roaming/Microsoft/Windows/Start Menu/Programs", "HKCU", "user.reg")

# Cells of data/tavrin.svg in its 32 px image, as opaque 0xAARRGGBB.
ICON_32_PIXELS = {(4, 4): 0xFFFF0000, (12, 4): 0xFF000000, (28, 4): 0xFFA6CAF0,
                  (12, 12): 0xFF00FF00, (20, 20): 0xFFFF00FF, (28, 28): 0xFF00FFFF}


class Failure(Exception):
    pass


def expect(condition, what, detail=""):
    if not condition:
        raise Failure(f"{what}: {detail}" if detail else what)
    print("ok    " + what, flush=True)


class Session:
    """A Wine prefix and an X server of the test's own."""

    def __init__(self, args):
        self.args = args
        self.prefix = Path(args.prefix)
        self.drive_c = self.prefix / "drive_c"
        self.xserver = None
        self.env = None

    def start(self):
        shutil.rmtree(self.prefix, ignore_errors=True)
        self.prefix.parent.mkdir(parents=True, exist_ok=True)
        self.xserver = XServer(self.args.xvfb)
        print(f"ok    Xvfb on display {self.xserver.display}", flush=True)
        self.env = dict(wine_environment(self.prefix, self.xserver.display), WINEARCH="win64")
        started = time.monotonic()
        self.wine("wineboot", "--init", timeout=180)
        print(f"      new prefix in {time.monotonic() - started:.1f} s", flush=True)

    def stop(self):
        if self.env:
            end_wine_session(self.args.wineserver, self.env)
        if self.xserver:
            self.xserver.stop()

    def wine(self, *command, timeout=120):
        return subprocess.run([self.args.wine, *command], env=self.env, timeout=timeout,
                              capture_output=True, text=True, errors="replace")

    def settle(self):
        """Waits until every Windows process of the prefix has ended (the
        uninstaller goes on as a copy of itself) and the registry is saved."""
        subprocess.run([self.args.wineserver, "-w"], env=self.env, timeout=120, check=True)

    def unix_path(self, windows_path):
        drive, _, rest = windows_path.partition(":\\")
        assert drive.upper() == "C", windows_path
        return self.drive_c.joinpath(*rest.split("\\"))

    def tavrin_paths(self):
        found = set()
        for folder, folders, files in os.walk(self.drive_c):
            for name in folders + files:
                path = Path(folder, name)
                if "tavrin" in str(path.relative_to(self.drive_c)).lower():
                    found.add(path.relative_to(self.drive_c))
        return found

    def registry_sections_naming_tavrin(self):
        """The keys of the saved registry whose name or values say tavrin,
        as (file, key)."""
        sections = set()
        for hive in ("system.reg", "user.reg", "userdef.reg"):
            section = None
            for line in (self.prefix / hive).read_text(errors="replace").splitlines():
                if line.startswith("["):
                    section = line.rsplit("]", 1)[0] + "]"
                if "tavrin" in line.lower():
                    sections.add((hive, section))
        return sections

    def uninstall_entry(self, mode):
        result = self.wine("reg", "query", mode.root + "\\" + UNINSTALL_KEY)
        if result.returncode != 0:
            return None
        return {m[1]: (m[2], m[3]) for m in re.finditer(r"^\s+(\S+)\s+(REG_\w+)\s+(.*?)\s*$", result.stdout, re.M)}

    def installed_files(self, folder):
        """Every file of the folder and its bytes (and any folder in it);
        None when the folder is not there."""
        if not self.unix_path(folder).is_dir():
            return None
        return {path.name: path.read_bytes() if path.is_file() else "a folder"
                for path in self.unix_path(folder).iterdir()}


def check_installed(session, mode, version, folder=None):
    """folder: where it went, as Windows writes it, if not the mode's own."""
    folder = folder or mode.folder
    program = folder + "\\tavrin.exe"
    uninstaller = folder + "\\Uninstall.exe"
    install_dir = session.unix_path(folder)
    expect(install_dir.is_dir() and {p.name for p in install_dir.iterdir()} == INSTALLED_FILES,
           f"{folder} holds {sorted(INSTALLED_FILES)}")
    licence = (install_dir / "LICENSE.txt").read_bytes()
    expect(licence.count(b"\n") > 0 and licence.count(b"\n") == licence.count(b"\r\n"),
           "LICENSE.txt has Windows line ends")
    shortcut = mode.start_menu / "tavrin.lnk"
    expected_paths = {install_dir.relative_to(session.drive_c) / name for name in INSTALLED_FILES}
    expected_paths |= {shortcut, install_dir.relative_to(session.drive_c)}
    found = session.tavrin_paths()
    expect(found == expected_paths, f"no other file or folder named tavrin (shortcut in {mode.start_menu})",
           ", ".join(sorted(str(p) for p in found ^ expected_paths)))

    link = (session.drive_c / shortcut).read_bytes()
    expect(program.encode("ascii") in link or program.encode("utf-16-le") in link, f"Start menu shortcut tavrin.lnk points at {program}")

    entry = session.uninstall_entry(mode)
    expect(entry is not None, f"Apps & features entry {mode.root}\\{UNINSTALL_KEY}")
    expected = {
        "DisplayName": ("REG_SZ", "tavrin"),
        "DisplayVersion": ("REG_SZ", version),
        "Publisher": ("REG_SZ", "the tavrin developers"),
        "DisplayIcon": ("REG_SZ", program),
        "InstallLocation": ("REG_SZ", folder),
        "UninstallString": ("REG_SZ", f'"{uninstaller}"'),
        "QuietUninstallString": ("REG_SZ", f'"{uninstaller}" /S'),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
        "Files": ("REG_SZ", records(session.installed_files(folder))),
    }
    for name, value in expected.items():
        expect(entry.get(name) == value, f"{name} = {entry.get(name)}")
    size_kb = int(entry.get("EstimatedSize", ("", "0"))[1], 16)
    expect(size_kb > 0, f"EstimatedSize = {size_kb} KB")
    # The folders above it that setup made, to go with it.
    expect(set(entry) - {"MadeFolders"} == set(expected) | {"EstimatedSize"}, "no other value in the entry")
    return entry


# The package's files in the order setup replaces them.
PACKAGE_ORDER = ["tavrin.exe", "LICENSE.txt", "README.txt", "Uninstall.exe"]


def records(files):
    """What the entry records of the package's files (name -> bytes): each
    one's size and SHA-256, as "name:size:hash|"."""
    return "".join(f"{name}:{len(files[name])}:{hashlib.sha256(files[name]).hexdigest()}|"
                   for name in PACKAGE_ORDER if name in files)


def record_as_installed(session, mode, folder, files=None):
    """The entry records the folder's package files as they are now (or
    files, name -> bytes), as the release that installed them would have."""
    files = files or session.installed_files(folder)
    result = session.wine("reg", "add", mode.root + "\\" + UNINSTALL_KEY, "/v", "Files", "/d", records(files), "/f")
    assert result.returncode == 0, result.stderr


def check_registry_only_entry(session, mode):
    session.settle()
    sections = session.registry_sections_naming_tavrin()
    expect(sections == {(mode.hive, UNINSTALL_SECTION)},
           f"the registry names tavrin only in the uninstall entry, in {mode.hive} ({mode.root})",
           ", ".join(sorted(f"{hive} {section}" for hive, section in sections)))


def grid_shown(session):
    """Every cell shows a state's colour with the silver lines on its right
    and bottom pixel. Which states depends on how far the animation got."""
    at = screenshot(session.args.import_, session.env).at
    left, top = CLIENT_LEFT + EDGE, CLIENT_TOP + EDGE
    for row in range(ROWS):
        for col in range(COLS):
            x, y = left + col * CELL_WIDTH, top + row * CELL_HEIGHT
            if (at(x + CELL_WIDTH // 2, y + CELL_HEIGHT // 2) not in STATE_COLOURS
                    or at(x + CELL_WIDTH - 1, y + CELL_HEIGHT // 2) != SILVER
                    or at(x + CELL_WIDTH // 2, y + CELL_HEIGHT - 1) != SILVER):
                return False
    return True


def window_icons(session, window):
    """The images Wine hands the X window manager: size -> pixels."""
    said = subprocess.run([session.args.xprop, "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
                           "_NET_WM_ICON"], env=session.env, capture_output=True, text=True, timeout=30).stdout
    numbers = [int(n) for n in said.partition("=")[2].split(",") if n.strip()]
    icons = {}
    while len(numbers) > 2:
        width, height = numbers[:2]
        icons[(width, height)] = numbers[2:2 + width * height]
        numbers = numbers[2 + width * height:]
    return icons


def start_program(session, folder):
    """The installed tavrin.exe, started and with its window up: the
    process, the X window."""
    program = subprocess.Popen([session.args.wine, folder + "\\tavrin.exe"], env=session.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = subprocess.run([session.args.xdotool, "search", "--sync", "--onlyvisible", "--name", "^tavrin$"],
                                env=session.env, capture_output=True, text=True, timeout=60).stdout.split()
    except subprocess.TimeoutExpired:
        window = []
    if len(window) != 1:
        end(program)
    expect(len(window) == 1, "the installed program's window appears")
    return program, window[0]


def end(process):
    if process.poll() is None:
        process.kill()
        process.wait()


def check_program_starts(session, folder):
    args = session.args
    program, window = start_program(session, folder)
    try:
        icons = window_icons(session, window)
        icon = icons.get((32, 32), [])
        expect(len(icon) == 32 * 32 and all(icon[y * 32 + x] == argb for (x, y), argb in ICON_32_PIXELS.items()),
               "its window carries the program's icon", f"sizes {sorted(icons)}")
        deadline = time.monotonic() + 20
        while not grid_shown(session) and time.monotonic() < deadline:
            time.sleep(0.2)
        expect(grid_shown(session), "its grid shows 80 x 24 cells in the states' colours with silver lines")
        subprocess.run([args.xdotool, "windowfocus", "--sync", window, "key", "alt+F4"], env=session.env,
                       timeout=30, check=True)
        expect(program.wait(timeout=30) == 0, "Alt+F4 ends it with status 0")
    finally:
        end(program)


def caption_margins(picture, left, top, width, height):
    """The button face left of a button's caption and right of it, in
    pixels: from its edge inwards, past the frame, the columns with nothing
    but face in the caption's rows until the first with ink."""
    colours = [picture.at(x, y) for x in range(left, left + width) for y in range(top, top + height)]
    face = max(set(colours), key=colours.count)  # the most of the button
    rows = range(top + 6, top + height - 6)

    def inked(x):
        return any(picture.at(x, y) != face for y in rows)

    def margin(columns):
        columns = iter(columns)
        for x in columns:  # the frame
            if not inked(x):
                break
        count = 1
        for x in columns:
            if inked(x):
                return count
            count += 1
        return None  # no caption at all

    return margin(range(left, left + width)), margin(range(left + width - 1, left - 1, -1))


def check_high_dpi(session, folder, dpi):
    """Wine hands every program the system's DPI and scales nothing: the
    window keeps its standard size and each caption stays whole, with 5 px
    or more of button face on each side."""
    key = r"HKCU\Control Panel\Desktop"
    result = session.wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
    expect(result.returncode == 0, f"the system's DPI set to {dpi}")
    try:
        program, window = start_program(session, folder)
        try:
            said = subprocess.run([session.args.xdotool, "getwindowgeometry", window], env=session.env,
                                  capture_output=True, text=True, timeout=30).stdout
            position = tuple(map(int, re.search(r"Position: (-?\d+),(-?\d+)", said).groups()))
            size = tuple(map(int, re.search(r"Geometry: (\d+)x(\d+)", said).groups()))
            expect(size == (CLIENT_WIDTH, CLIENT_HEIGHT), f"at {dpi} DPI the client area is "
                                                          f"{CLIENT_WIDTH} x {CLIENT_HEIGHT}", f"{size}")
            deadline = time.monotonic() + 20
            while not grid_shown(session) and time.monotonic() < deadline:
                time.sleep(0.2)
            # The focus to the grid: Wine draws the focused button's dotted
            # focus rectangle into the face beside the caption.
            subprocess.run([session.args.xdotool, "mousemove", "--sync", str(position[0] + 400),
                            str(position[1] + 200), "click", "1"], env=session.env, timeout=30, check=True)

            def margins():
                picture = screenshot(session.args.import_, session.env)
                return [caption_margins(picture, position[0] + left, position[1] + PANEL_TOP + top, width, height)
                        for left, top, width, height in BUTTONS]

            def whole(found):
                return all(None not in pair and min(pair) >= 5 for pair in found)

            deadline = time.monotonic() + 5
            found = margins()
            while not whole(found) and time.monotonic() < deadline:
                time.sleep(0.2)
                found = margins()
            expect(whole(found), f"at {dpi} DPI every caption has 5 px or more of face on each side: "
                                 + ", ".join(f"{left}|{right}" for left, right in found))
            subprocess.run([session.args.xdotool, "windowfocus", "--sync", window, "key", "alt+F4"],
                           env=session.env, timeout=30, check=True)
            expect(program.wait(timeout=30) == 0, "Alt+F4 ends it with status 0")
        finally:
            end(program)
    finally:
        session.wine("reg", "delete", key, "/v", "LogPixels", "/f")


def exit_status(process, seconds=30):
    try:
        return process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return "none: still running"


# Appended to the installed tavrin.exe (a program runs with bytes after its
# image), so that the copy an upgrade replaces is told from the new one.
OLD_COPY_MARK = b"an older tavrin.exe"


def check_upgrade_closes_running_copy(session, mode, version):
    """Silent setup without a mode switch over a running tavrin: it closes
    it (status 0) and puts the new program in its place, keeping the
    installed copy's mode and folder."""
    folder = mode.folder
    shipped = session.installed_files(folder)
    program_file = session.unix_path(folder) / "tavrin.exe"
    program_file.write_bytes(shipped["tavrin.exe"] + OLD_COPY_MARK)
    record_as_installed(session, mode, folder)
    program, _ = start_program(session, folder)
    try:
        started = time.monotonic()
        result = session.wine(session.args.setup, "/S")
        expect(result.returncode == 0, "setup /S with tavrin running succeeds "
                                       f"({time.monotonic() - started:.1f} s)")
        expect(exit_status(program) == 0, "the running tavrin was closed and ended with status 0",
               f"status {exit_status(program, 0)}")
    finally:
        end(program)
    expect(session.installed_files(folder) == shipped, "the new tavrin.exe is in place, the other files as shipped")
    return check_installed(session, mode, version)


def visible_windows(session, name):
    said = subprocess.run([session.args.xdotool, "search", "--onlyvisible", "--name", name], env=session.env,
                          capture_output=True, text=True, timeout=30).stdout
    return said.split()


class StandIn:
    """window_stand_in.exe, run as program (the built one, or a copy of it
    over an installed tavrin.exe, as a Windows path), with a window of the
    class up; it says whenever it is asked to close."""

    def __init__(self, session, program, window_class, behaviour="closes"):
        self.window_class = window_class
        self.said = b""
        # Unbuffered: what select sees waiting is all there is to read.
        self.process = subprocess.Popen([session.args.wine, program, window_class, behaviour], env=session.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        ready = select.select([self.process.stdout], [], [], 60)[0]
        line = self.process.stdout.readline() if ready else b""
        if not line.startswith(b"window"):
            self.end()
        expect(line.startswith(b"window"), f"a window of class {window_class} is up in {program}")

    def asked_to_close(self):
        while select.select([self.process.stdout], [], [], 0.5)[0]:
            chunk = self.process.stdout.read(4096)
            if not chunk:
                break
            self.said += chunk
        return b"asked to close" in self.said

    def running(self):
        return self.process.poll() is None

    def end(self):
        end(self.process)


class HeldFile:
    """file_holder.exe holding a file open, sharing nothing, until ended.
    With a trigger, it takes the files the moment the trigger file appears:
    the constructor returns once it waits, held() tells whether it got them."""

    def __init__(self, session, path, when=None, *more):
        command = [session.args.wine, session.args.holder, path] + (["--when", when, *more] if when else [])
        self.process = subprocess.Popen(command, env=session.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, bufsize=0)
        line = self.said()
        if not line.startswith(b"waiting" if when else b"held"):
            end(self.process)
        if when:
            expect(line.startswith(b"waiting"), f"another program waits for {when} to take {path}")
        else:
            expect(line.startswith(b"held"), f"another program holds {path} open, sharing nothing",
                   line.decode(errors="replace").strip())

    def said(self, seconds=60):
        ready = select.select([self.process.stdout], [], [], seconds)[0]
        return self.process.stdout.readline() if ready else b""

    def held(self):
        return self.said(5).startswith(b"held")

    def end(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            end(self.process)


class InstalledCopy:
    """An installed copy as it is now, to tell later whether it is still
    so: its folder's files and their bytes, every path named tavrin, the
    shortcut's bytes and the uninstall entry."""

    def __init__(self, session, mode, folder):
        self.session, self.mode, self.folder = session, mode, folder
        self.parts = self.read()

    def read(self):
        session = self.session
        return {"files": session.installed_files(self.folder), "paths": session.tavrin_paths(),
                "shortcut": (session.drive_c / self.mode.start_menu / "tavrin.lnk").read_bytes(),
                "entry": session.uninstall_entry(self.mode)}

    def changed(self):
        """The parts that differ, in words; empty when none."""
        now = self.read()
        return ", ".join(part for part in self.parts if now[part] != self.parts[part])


def mark_as_older_copy(session, folder, mode):
    """Returns the shipped tavrin.exe's bytes. The entry records the older
    copy, as its release would have."""
    program_file = session.unix_path(folder) / "tavrin.exe"
    shipped = program_file.read_bytes()
    program_file.write_bytes(shipped + OLD_COPY_MARK)
    record_as_installed(session, mode, folder)
    return shipped


def put_back(session, mode, folder, name, data):
    """A package file of the folder replaced by data, and so recorded."""
    (session.unix_path(folder) / name).write_bytes(data)
    record_as_installed(session, mode, folder)


def check_other_programs_left_alone(session, mode, version):
    """The upgrade over a running tavrin once more, with a window of
    tavrin's class in another program and another program's "TfrmMain" up
    (each would close if asked): neither is asked to close."""
    others = [StandIn(session, session.args.stand_in, window_class)
              for window_class in (TAVRIN_WINDOW_CLASS, FOREIGN_WINDOW_CLASS)]
    try:
        check_upgrade_closes_running_copy(session, mode, version)
        for other in others:
            expect(not other.asked_to_close() and other.running(),
                   f"another program's window of class {other.window_class} was left alone")
    finally:
        for other in others:
            other.end()


def check_interactive_upgrade(session, mode, case):
    """Setup run by hand over a running tavrin: a message box says it will
    be closed while tavrin still runs. Confirmed (Enter), tavrin ends with
    status 0 and setup finishes with 0; cancelled (Escape), tavrin runs on,
    setup ends with 1 and the installed copy is as it was. With tavrin.exe
    held open by another program instead ("held"), a message box says what
    failed and setup ends with 3, nothing changed. Its pages are passed
    with Enter (Next, I Agree; an upgrade has no mode or folder page), each
    window focused first, as there is no window manager to do it."""
    confirm = case == "confirmed"
    shipped = None if confirm else mark_as_older_copy(session, mode.folder, mode)
    copy = InstalledCopy(session, mode, mode.folder)
    program = holder = None
    if case == "held":
        holder = HeldFile(session, mode.folder + "\\tavrin.exe")
    else:
        program, _ = start_program(session, mode.folder)
    setup = subprocess.Popen([session.args.wine, session.args.setup], env=session.env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def until(condition, seconds):
        deadline = time.monotonic() + seconds
        while not (found := condition()) and time.monotonic() < deadline and setup.poll() is None:
            time.sleep(0.1)
        return found

    def looks(window):
        said = subprocess.run([session.args.xdotool, "getwindowgeometry", window], env=session.env,
                              capture_output=True, text=True, timeout=30).stdout
        left, top = map(int, re.search(r"Position: (-?\d+),(-?\d+)", said).groups())
        width, height = map(int, re.search(r"Geometry: (\d+)x(\d+)", said).groups())
        return screenshot(session.args.import_, session.env, left, top, width, height).data

    try:
        # Two pages, each left with Enter once its picture has changed.
        main = None
        for page in ("welcome", "licence"):
            windows = until(lambda: visible_windows(session, "^tavrin Setup"), 60)
            expect(len(windows) == 1, f"the setup's {page} page is up")
            main = windows[0]
            before = looks(main)
            subprocess.run([session.args.xdotool, "windowfocus", "--sync", main, "key", "Return"],
                           env=session.env, timeout=30)
            until(lambda: len(visible_windows(session, "^tavrin Setup")) > 1 or looks(main) != before, 20)
        boxes = until(lambda: [w for w in visible_windows(session, "^tavrin Setup") if w != main], 30)
        expect(len(boxes) == 1, f"{case}: a message box comes up on the setup's window")
        if program:
            expect(program.poll() is None, "tavrin still runs while the message says it will be closed")
        subprocess.run([session.args.xdotool, "windowfocus", "--sync", boxes[0], "key",
                        "Escape" if case == "cancelled" else "Return"], env=session.env, timeout=30)
        if confirm:
            expect(exit_status(program) == 0, "confirmed, tavrin ends with status 0",
                   f"status {exit_status(program, 0)}")
        # The finish page, or the one saying setup was aborted: Enter ends
        # setup.
        deadline = time.monotonic() + 60
        while setup.poll() is None and time.monotonic() < deadline:
            windows = visible_windows(session, "^tavrin Setup")
            if windows:
                subprocess.run([session.args.xdotool, "windowfocus", "--sync", windows[0], "key", "Return"],
                               env=session.env, timeout=30)
            time.sleep(0.5)
        status = {"confirmed": DONE, "cancelled": CANCELLED, "held": FILE_BLOCKED}[case]
        expect(setup.poll() == status, f"{case}: setup ends with status {status}", f"status {setup.poll()}")
        if case == "cancelled":
            expect(program.poll() is None, "cancelled: tavrin still runs")
        if not confirm:
            changed = copy.changed()
            expect(not changed, f"{case}: the installed files, shortcut and entry are as they were", changed)
    finally:
        end(setup)
        if program:
            end(program)
        if holder:
            holder.end()
    if shipped:
        put_back(session, mode, mode.folder, "tavrin.exe", shipped)


def check_failure(session, mode, what, status):
    """Silent setup, and the uninstaller run in place (with _?=, unquoted,
    last: only then its status is its own), each end with the status and
    leave the installed copy as it was."""
    folder = mode.folder
    copy = InstalledCopy(session, mode, folder)
    for program, switches in ((session.args.setup, ["/S"]),
                              (folder + "\\Uninstall.exe", ["/S", *("_?=" + folder).split(" ")])):
        name = Path(program.replace("\\", "/")).name
        started = time.monotonic()
        result = session.wine(program, *switches)
        expect(result.returncode == status, f"{what}: {name} /S ends with status {status} "
                                            f"after {time.monotonic() - started:.1f} s", f"status {result.returncode}")
        changed = copy.changed()
        expect(not changed, f"{what}: the installed files, shortcut and entry are as they were", changed)


def check_failures_change_nothing(session, mode):
    """What makes setup and uninstaller fail, each with the installed copy
    marked as an older one: a window of tavrin's class that ignores
    WM_CLOSE in the installed tavrin.exe; a tavrin.exe running with no
    window of tavrin's class on this desktop, as a copy in another user's
    session is; tavrin.exe held open by another program."""
    folder = mode.folder
    program_file = session.unix_path(folder) / "tavrin.exe"
    shipped = mark_as_older_copy(session, folder, mode)
    older = program_file.read_bytes()
    stand_in = Path(session.args.stand_in).read_bytes()
    try:
        put_back(session, mode, folder, "tavrin.exe", stand_in)
        unclosable = StandIn(session, folder + "\\tavrin.exe", TAVRIN_WINDOW_CLASS, "ignores-close")
        try:
            check_failure(session, mode, "a tavrin that will not close", NOT_CLOSED)
            expect(unclosable.asked_to_close() and unclosable.running(),
                   "the tavrin that will not close was asked to and is still there")
        finally:
            unclosable.end()

        elsewhere = StandIn(session, folder + "\\tavrin.exe", FOREIGN_WINDOW_CLASS, "hidden")
        try:
            check_failure(session, mode, "a tavrin.exe running elsewhere", FILE_BLOCKED)
            expect(not elsewhere.asked_to_close() and elsewhere.running(), "the tavrin.exe running elsewhere runs on")
        finally:
            elsewhere.end()

        put_back(session, mode, folder, "tavrin.exe", older)
        holder = HeldFile(session, folder + "\\tavrin.exe")
        try:
            check_failure(session, mode, "tavrin.exe held open", FILE_BLOCKED)
        finally:
            holder.end()
        expect(program_file.read_bytes() == older, "the older tavrin.exe is still in place")
    finally:
        put_back(session, mode, folder, "tavrin.exe", shipped)


class ProgramsFolderAFile:
    """The Start menu's programs folder of a mode replaced by a file while
    in use, so that no shortcut can be written there: a failure that comes
    only once every new file is in place."""

    def __init__(self, session, mode):
        self.programs = session.drive_c / mode.start_menu
        self.saved = self.programs.with_name("Programs.saved")

    def __enter__(self):
        self.programs.rename(self.saved)
        self.programs.write_bytes(b"")

    def __exit__(self, *_):
        self.programs.unlink()
        self.saved.rename(self.programs)


def check_failed_move_undone(session, folder, new_folder):
    """A move that fails once every file is in the new folder (no shortcut
    can be written). Setup ends with status 3, the new folder is gone again,
    and the copy in the old folder is as it was."""
    copy = InstalledCopy(session, ALL_USERS, folder)
    with ProgramsFolderAFile(session, ALL_USERS):
        result = session.wine(session.args.setup, "/S", *("/D=" + new_folder).split(" "))
    expect(result.returncode == FILE_BLOCKED, f"a move that fails half-way ends with status {FILE_BLOCKED}",
           f"status {result.returncode}")
    changed = copy.changed()
    expect(not changed and not session.unix_path(new_folder).exists(),
           f"{new_folder} is gone again; the installed files, shortcut and entry are as they were",
           changed or f"{new_folder} is there")


def run_setup(session, *switches, folder=None):
    """Silent setup, /D= last as typed at a prompt: its exit status."""
    words = ("/D=" + folder).split(" ") if folder else []
    return session.wine(session.args.setup, "/S", *switches, *words).returncode


def check_undo_that_fails(session, mode, version):
    """An upgrade that fails once the new files are in place, while another
    program (a virus scanner, say) takes hold of the shortcut and of the
    old tavrin.exe's copy set aside the moment it is there: the shortcut
    cannot be written, and putting the old tavrin.exe back fails. Setup
    ends with status 6 and keeps the original in ~setup.old; the next run,
    even one that then fails on a held file, puts it back first."""
    folder = mode.folder
    shipped = session.installed_files(folder)
    mark_as_older_copy(session, folder, mode)
    older = (session.unix_path(folder) / "tavrin.exe").read_bytes()
    aside = session.unix_path(folder) / "~setup.old" / "tavrin.exe"
    shortcut = "C:\\" + str(mode.start_menu / "tavrin.lnk").replace("/", "\\")
    # The moment the old tavrin.exe's copy is set aside, the shortcut and
    # that copy are taken, while setup copies a large old Uninstall.exe.
    aside_name = folder + "\\~setup.old\\tavrin.exe"
    put_back(session, mode, folder, "Uninstall.exe", shipped["Uninstall.exe"] + bytes(64 << 20))
    holder = HeldFile(session, shortcut, aside_name, aside_name)
    try:
        status = run_setup(session)
        expect(holder.held(), "another program took the shortcut and the new tavrin.exe in time")
        expect(status == NOT_PUT_BACK, f"an undo that fails ends with status {NOT_PUT_BACK}", f"status {status}")
        expect(aside.is_file() and aside.read_bytes() == older, "the original tavrin.exe waits in ~setup.old")
    finally:
        holder.end()
    holder = HeldFile(session, folder + "\\LICENSE.txt")
    try:
        status = run_setup(session)
    finally:
        holder.end()
    program = session.unix_path(folder) / "tavrin.exe"
    expect(status == FILE_BLOCKED and program.read_bytes() == older and not aside.parent.exists(),
           "the next setup put the original back first, then stopped at the held LICENSE.txt",
           f"status {status}, ~setup.old {'there' if aside.parent.exists() else 'gone'}")
    expect(run_setup(session) == DONE, "then setup /S succeeds")
    expect(session.installed_files(folder) == shipped, "the new files are in place")
    check_installed(session, mode, version)


def check_stopped_runs_recovered(session, mode, version):
    """What an upgrade or uninstall killed after each of its steps leaves in
    the folder, laid out as it would be: after unpacking, with half of the
    files replaced (copies of the old ones set aside), with all replaced,
    and an uninstall with every file but the uninstaller set aside. The
    entry's uninstaller is always there: started as Apps & features does,
    it removes everything; the next setup puts the originals back and
    upgrades, leaving nothing else in the folder."""
    folder = mode.folder
    path = session.unix_path(folder)
    shipped = session.installed_files(folder)
    older = {name: data + OLD_COPY_MARK for name, data in shipped.items()}
    # Per file: (in place, set aside, unpacked); None: not there.
    upgrade_states = {
        "unpacking": [(older, None, shipped)] * 2 + [(older, None, None)] * 2,
        "half the files replaced": [(shipped, older, None)] * 2 + [(older, None, shipped)] * 2,
        "every file replaced": [(shipped, older, None)] * 4,
    }
    uninstall_state = [(None, shipped, None)] * 3 + [(shipped, None, None)]

    def lay_out(state, recorded):
        # The entry still records what the stopped run's release installed.
        record_as_installed(session, mode, folder, recorded)
        # Its working folders only where it had put files.
        for name, versions in zip(PACKAGE_ORDER, state):
            for where, files in zip((path, path / "~setup.old", path / "~setup.new"), versions):
                if files:
                    where.mkdir(exist_ok=True)
                    (where / name).write_bytes(files[name])
                elif (where / name).exists():
                    (where / name).unlink()

    for what, state in upgrade_states.items():
        lay_out(state, older)
        status = run_setup(session)
        expect(status == DONE and session.installed_files(folder) == shipped,
               f"after an upgrade stopped at {what}, setup /S puts the originals back and upgrades",
               f"status {status}, {sorted(session.installed_files(folder))}")
    for what, state, recorded in (
            ("an upgrade stopped at half the files replaced", upgrade_states["half the files replaced"], older),
            ("an uninstall stopped with its files set aside", uninstall_state, shipped)):
        lay_out(state, recorded)
        entry = session.uninstall_entry(mode)
        print(f"      {what}:", flush=True)
        check_uninstalled(session, mode, entry["QuietUninstallString"][1], folder)
        expect(run_setup(session) == DONE, "setup /S installs it again")
    check_installed(session, mode, version)


def check_previous_release_closed(session, mode):
    """The release before this one has a main window of class "TfrmMain":
    setup finds it by its process running the installed tavrin.exe, closes
    it and replaces it (status 0)."""
    folder = mode.folder
    shipped = session.installed_files(folder)
    put_back(session, mode, folder, "tavrin.exe", Path(session.args.stand_in).read_bytes())
    previous = StandIn(session, folder + "\\tavrin.exe", FOREIGN_WINDOW_CLASS)
    try:
        status = run_setup(session)
        expect(status == DONE, "setup /S over the previous release's running copy succeeds", f"status {status}")
        expect(previous.asked_to_close() and exit_status(previous.process) == 0,
               "the previous release's TfrmMain window was closed and its process ended")
    finally:
        previous.end()
    expect(session.installed_files(folder) == shipped, "the new tavrin.exe is in place")


def check_one_at_a_time(session, mode):
    """While a setup runs (by hand, on its first page), another setup and
    the uninstaller end at once with status 5, changing nothing."""
    folder = mode.folder
    copy = InstalledCopy(session, mode, folder)
    running = subprocess.Popen([session.args.wine, session.args.setup], env=session.env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while not visible_windows(session, "^tavrin Setup") and time.monotonic() < deadline:
            time.sleep(0.2)
        expect(visible_windows(session, "^tavrin Setup"), "a setup run by hand shows its first page")
        for program, switches in ((session.args.setup, ["/S"]),
                                  (folder + "\\Uninstall.exe", ["/S", *("_?=" + folder).split(" ")])):
            status = session.wine(program, *switches).returncode
            expect(status == BUSY, f"meanwhile {Path(program.replace(chr(92), '/')).name} /S ends with status {BUSY}",
                   f"status {status}")
        changed = copy.changed()
        expect(not changed, "the installed files, shortcut and entry are as they were", changed)
    finally:
        end(running)
        session.settle()


def short_name(session, path):
    said = session.wine(session.args.short_name, path)
    expect(said.returncode == 0, f"{path} has an 8.3 name", said.stdout.strip())
    return said.stdout.strip()


def check_folder_identity(session, version):
    """A copy in a folder with a long name is upgraded in place whatever
    /D= calls the folder: its 8.3 name, doubled backslashes, "." or "..",
    a link to it; the entry keeps the folder's first name. A tavrin started
    under the link's name is closed as the installed one. /D= inside the
    folder or around it is refused with status 3; an entry whose folder was
    edited by hand, and an uninstaller run against another folder, with 7,
    the other folder's files of the package's names untouched. The
    uninstaller run once the entry is gone ends with 7, not 4, removing
    nothing; run under the 8.3 name, it removes the copy."""
    folder = r"C:\Long Folder Name\tavrin"
    session.unix_path(folder).parent.mkdir()
    expect(run_setup(session, folder=folder) == DONE, f"setup /S /D={folder} succeeds")
    shipped = session.installed_files(folder)
    short = short_name(session, r"C:\Long Folder Name") + r"\tavrin"
    link = r"C:\Linked Folder"
    session.unix_path(link).symlink_to(session.unix_path(folder))
    for alias in (short, r"C:\Long Folder Name\\tavrin", r"C:\Long Folder Name\.\tavrin",
                  r"C:\Long Folder Name\tavrin\..\tavrin", link):
        mark_as_older_copy(session, folder, ALL_USERS)
        running = start_program(session, link)[0] if alias == link else None
        try:
            status = run_setup(session, folder=alias)
            expect(status == DONE, f"setup /S /D={alias} succeeds", f"status {status}")
            if running:
                expect(exit_status(running) == 0, f"the tavrin started as {link}\\tavrin.exe was closed",
                       f"status {exit_status(running, 0)}")
        finally:
            if running:
                end(running)
        expect(session.installed_files(folder) == shipped, f"the new files replaced the old ones in {folder}")
        check_installed(session, ALL_USERS, version, folder)

    copy = InstalledCopy(session, ALL_USERS, folder)
    for chosen in (folder + r"\sub", short + r"\sub", link + r"\sub", r"C:\Long Folder Name", "C:\\"):
        status = run_setup(session, folder=chosen)
        changed = copy.changed()
        expect(status == FILE_BLOCKED and not changed, f"setup /S /D={chosen}, inside the installed folder or "
                                                       f"around it, ends with status {FILE_BLOCKED}, nothing changed",
               f"status {status}, changed: {changed}")

    other = r"C:\Other App"
    other_files = {"LICENSE.txt": b"another program's licence", "README.txt": b"another program's text"}
    session.unix_path(other).mkdir()
    for name, data in other_files.items():
        (session.unix_path(other) / name).write_bytes(data)
    shutil.copy(session.unix_path(folder) / "Uninstall.exe", session.unix_path(other))
    other_files = session.installed_files(other)
    key = "HKLM\\" + UNINSTALL_KEY
    entry_file = session.unix_path(r"C:\entry.reg")
    session.wine("reg", "export", key, r"C:\entry.reg")
    stray_runs = [(other + r"\Uninstall.exe", ["/S", "_?=" + other]), (folder + r"\Uninstall.exe", ["/S", "_?=" + other])]
    for what, change, runs in (
            ("an uninstaller run against another folder", None, stray_runs),
            ("an entry whose folder was edited", ["reg", "add", key, "/v", "InstallLocation", "/d", other, "/f"],
             [(session.args.setup, ["/S"]), (folder + r"\Uninstall.exe", ["/S", "_?=" + folder])]),
            ("the entry gone", ["reg", "delete", key, "/f"], [(folder + r"\Uninstall.exe", ["/S", "_?=" + folder])])):
        if change:
            session.wine(*change)
        for program, switches in runs:
            status = session.wine(program, *[word for switch in switches for word in switch.split(" ")]).returncode
            expect(status == NOT_REGISTERED, f"{what}: {program} {' '.join(switches)} ends with status "
                                             f"{NOT_REGISTERED}", f"status {status}")
        session.wine("reg", "import", r"C:\entry.reg")
        changed = copy.changed()
        expect(not changed and session.installed_files(other) == other_files,
               f"{what}: the installed copy and {other} are as they were", changed)
    entry_file.unlink()
    shutil.rmtree(session.unix_path(other))
    check_uninstalled(session, ALL_USERS, f'"{short}\\Uninstall.exe" /S', folder)
    session.unix_path(link).unlink()


def check_users_files_kept(session):
    """A file of the user's with one of the package's names, or a folder of
    the staging folders' names, in the folder /D= names: setup installs
    nothing there (status 3), nor moves a copy there, and leaves it byte for
    byte as it was; nor does a first install overwrite the user's own
    tavrin.lnk. A folder there before tavrin stays when it is uninstalled,
    even empty; one that held a file of the user's: tavrin goes in beside
    it and, moved away or uninstalled, leaves file and folder. An
    invalid /D= (a drive that is not there, a relative path, a file) ends
    with status 3, nothing installed anywhere."""
    cases = {name: rf"C:\Case {number}" for number, name in
             enumerate(["tavrin.exe", "LICENSE.txt", "README.txt", "Uninstall.exe", "~setup.old"])}
    kept = {}
    for name, folder in cases.items():
        path = session.unix_path(folder)
        path.mkdir()
        (path / "notes.txt").write_bytes(b"the user's notes")
        if name.startswith("~"):
            (path / name).mkdir()
            (path / name / "tavrin.exe").write_bytes(b"the user's file in a folder of theirs")
        else:
            (path / name).write_bytes(b"the user's own " + name.encode())
        kept[folder] = {p.relative_to(path): p.read_bytes() if p.is_file() else None for p in path.rglob("*")}

    def unchanged(folder):
        path = session.unix_path(folder)
        return {p.relative_to(path): p.read_bytes() if p.is_file() else None for p in path.rglob("*")} == kept[folder]

    def nothing_installed():
        return (session.uninstall_entry(ALL_USERS) is None and session.uninstall_entry(CURRENT_USER) is None
                and not session.unix_path(ALL_USERS.folder).exists()
                and not any((session.drive_c / mode.start_menu / "tavrin.lnk").exists()
                            for mode in (ALL_USERS, CURRENT_USER)))

    for name, folder in cases.items():
        status = run_setup(session, folder=folder)
        expect(status == FILE_BLOCKED and unchanged(folder) and nothing_installed(),
               f"setup /S /D= a folder with the user's {name} ends with status {FILE_BLOCKED}, nothing changed",
               f"status {status}")
    for folder in ("Q:\\Tools\\tavrin", "Tools\\tavrin", cases["README.txt"] + "\\README.txt"):
        status = run_setup(session, folder=folder)
        expect(status == FILE_BLOCKED and nothing_installed(),
               f"setup /S /D={folder}, no folder to install into, ends with status {FILE_BLOCKED}, nothing installed",
               f"status {status}")
    users_shortcut = session.drive_c / CURRENT_USER.start_menu / "tavrin.lnk"
    users_shortcut.write_bytes(b"the user's own shortcut")
    status = run_setup(session, "/CurrentUser")
    expect(status == FILE_BLOCKED and users_shortcut.read_bytes() == b"the user's own shortcut"
           and session.uninstall_entry(CURRENT_USER) is None,
           f"setup /S /CurrentUser over the user's own tavrin.lnk ends with status {FILE_BLOCKED}, nothing changed",
           f"status {status}")
    users_shortcut.unlink()

    empty = r"C:\Empty Before"
    session.unix_path(empty).mkdir()
    expect(run_setup(session, folder=empty) == DONE, f"setup /S /D={empty}, an empty folder, succeeds")
    entry = session.uninstall_entry(ALL_USERS)
    session.wine(*entry["QuietUninstallString"][1].replace('"', "").rsplit(" ", 1))
    session.settle()
    empty_path = session.unix_path(empty)
    expect(session.uninstall_entry(ALL_USERS) is None and empty_path.is_dir() and not any(empty_path.iterdir()),
           f"uninstalled, {empty}, there before tavrin, stays, empty")
    empty_path.rmdir()

    own = r"C:\Own Folder"
    session.unix_path(own).mkdir()
    (session.unix_path(own) / "notes.txt").write_bytes(b"the user's notes")
    expect(run_setup(session, folder=own) == DONE, f"setup /S /D={own}, a folder with the user's notes, succeeds")
    expect(set(session.installed_files(own)) == INSTALLED_FILES | {"notes.txt"}, "tavrin went in beside the notes")
    copy = InstalledCopy(session, ALL_USERS, own)
    status = run_setup(session, folder=cases["README.txt"])
    changed = copy.changed()
    expect(status == FILE_BLOCKED and not changed and unchanged(cases["README.txt"]),
           f"a move into a folder with the user's README.txt ends with status {FILE_BLOCKED}, nothing changed",
           f"status {status} {changed}")
    moved = r"C:\Moved Here\tavrin"
    expect(run_setup(session, folder=moved) == DONE, f"setup /S /D={moved} moves tavrin")
    entry = session.uninstall_entry(ALL_USERS)
    expect(set(session.installed_files(moved)) == INSTALLED_FILES and entry["InstallLocation"][1] == moved,
           f"tavrin is in {moved}, and the entry names it")
    expect(session.installed_files(own) == {"notes.txt": b"the user's notes"}, f"{own} keeps the notes and only them")
    expect(all(unchanged(folder) for folder in cases.values()), "every folder of the user's is as it was")
    for folder in cases.values():
        shutil.rmtree(session.unix_path(folder))
    check_uninstalled(session, ALL_USERS, entry["QuietUninstallString"][1], moved)
    expect(session.installed_files(own) == {"notes.txt": b"the user's notes"}, f"{own} and its notes stay")
    expect(not session.unix_path(r"C:\Moved Here").exists(), r"C:\Moved Here, made by setup, went with tavrin")
    shutil.rmtree(session.unix_path(own))


def folder_contents(session, folder):
    """Every file and folder under folder, with each file's bytes."""
    path = session.unix_path(folder)
    return {str(p.relative_to(path)): p.read_bytes() if p.is_file() else None for p in path.rglob("*")}


def uninstall_in_place(session, folder):
    """The uninstaller run in its folder (_?=, unquoted, last), so that its
    status is its own: the status."""
    return session.wine(folder + "\\Uninstall.exe", "/S", *("_?=" + folder).split(" ")).returncode


def check_recorded_files(session):
    """The entry records each file setup wrote (size and SHA-256); a file of
    the package's names is setup's only while it is those bytes. An edited
    README.txt stops an upgrade and a move (status 9, nothing changed) and
    is kept by the uninstaller; so is a README.txt of the user's in the
    entry's folder once tavrin's files were deleted by hand, and the user's
    texts in a folder an edited entry names. A user's empty ~setup.old in
    the installed folder stays through upgrade, a failed run and uninstall.
    A set-aside copy another program takes once there is no going back
    ends uninstall and move with status 10, the file left and named."""
    tools = r"C:\Tools"
    expect(run_setup(session, folder=tools) == DONE, f"setup /S /D={tools} succeeds")
    readme = session.unix_path(tools) / "README.txt"
    edited = readme.read_bytes() + b"my own notes\r\n"
    readme.write_bytes(edited)
    copy = InstalledCopy(session, ALL_USERS, tools)
    for what, folder in (("an upgrade", None), ("a move", r"C:\Moved")):
        status = run_setup(session, folder=folder)
        changed = copy.changed()
        expect(status == NOT_SETUPS and not changed and not session.unix_path(r"C:\Moved").exists(),
               f"{what} over an edited README.txt ends with status {NOT_SETUPS}, nothing changed",
               f"status {status}, changed: {changed}")
    entry = session.uninstall_entry(ALL_USERS)
    session.wine(*entry["QuietUninstallString"][1].replace('"', "").rsplit(" ", 1))
    session.settle()
    expect(session.uninstall_entry(ALL_USERS) is None and folder_contents(session, tools) == {"README.txt": edited},
           "the uninstaller removes tavrin and keeps the edited README.txt, and the folder with it",
           f"{sorted(folder_contents(session, tools))}")
    status = run_setup(session, folder=tools)
    expect(status == FILE_BLOCKED and folder_contents(session, tools) == {"README.txt": edited},
           f"setup /S /D= that folder again ends with status {FILE_BLOCKED}, the README.txt kept", f"status {status}")
    readme.unlink()

    # tavrin's files deleted by hand, the entry left, a README.txt of the
    # user's put there later.
    expect(run_setup(session, folder=tools) == DONE, f"setup /S /D={tools} succeeds again")
    for name in INSTALLED_FILES:
        (session.unix_path(tools) / name).unlink()
    readme.write_bytes(b"the user's own README")
    copy = InstalledCopy(session, ALL_USERS, tools)
    status = run_setup(session)
    changed = copy.changed()
    expect(status == NOT_SETUPS and not changed, f"setup /S over a README.txt of the user's in the entry's folder "
                                                 f"ends with status {NOT_SETUPS}, nothing changed",
           f"status {status}, changed: {changed}")

    # The entry edited to name a folder of the user's texts.
    docs = r"C:\Docs"
    session.unix_path(docs).mkdir()
    for name in ("README.txt", "LICENSE.txt"):
        (session.unix_path(docs) / name).write_bytes(b"the user's " + name.encode())
    kept = folder_contents(session, docs)
    key = "HKLM\\" + UNINSTALL_KEY
    for value, data in (("InstallLocation", docs), ("UninstallString", f'"{docs}\\Uninstall.exe"')):
        session.wine("reg", "add", key, "/v", value, "/d", data, "/f")
    status = run_setup(session)
    expect(status == NOT_SETUPS and folder_contents(session, docs) == kept,
           f"setup /S with an entry edited to name {docs} ends with status {NOT_SETUPS}, the user's texts kept",
           f"status {status}")
    session.wine("reg", "delete", key, "/f")
    (session.drive_c / ALL_USERS.start_menu / "tavrin.lnk").unlink()
    for folder in (tools, docs):
        shutil.rmtree(session.unix_path(folder))

    # A user's empty ~setup.old in the installed folder.
    expect(run_setup(session, folder=tools) == DONE, f"setup /S /D={tools} succeeds once more")
    users_aside = session.unix_path(tools) / "~setup.old"
    users_aside.mkdir()
    expect(run_setup(session) == DONE and users_aside.is_dir(), "an upgrade keeps the user's empty ~setup.old")
    holder = HeldFile(session, tools + "\\LICENSE.txt")
    try:
        status = run_setup(session)
    finally:
        holder.end()
    expect(status == FILE_BLOCKED and users_aside.is_dir(),
           f"a failed upgrade (status {FILE_BLOCKED}) keeps the user's empty ~setup.old", f"status {status}")
    users_aside.rmdir()

    # Set-aside copies another program takes the moment they are there
    # (with a file of its own first).
    moved = r"C:\Moved"
    (session.drive_c / "held.txt").write_bytes(b"")

    def again_for_uninstall():
        shutil.rmtree(session.unix_path(moved))
        run_setup(session, folder=moved)

    for what, aside, run, again in (
            ("a move", tools + r"\~setup.old\tavrin.exe", lambda: run_setup(session, folder=moved),
             lambda: run_setup(session, folder=tools)),
            ("an uninstall", moved + r"\~setup.old\tavrin.exe", lambda: uninstall_in_place(session, moved),
             again_for_uninstall)):
        for attempt in range(3):
            holder = HeldFile(session, r"C:\held.txt", aside, aside)
            try:
                status = run()
                held = holder.held()
                left = session.unix_path(aside).is_file()
            finally:
                holder.end()
            if held:
                break
            print("      the set-aside copy was gone before another program could take it: once more", flush=True)
            again()
        expect(held and status == LEFT_BEHIND and left,
               f"{what} whose set-aside tavrin.exe another program holds ends with status {LEFT_BEHIND}, "
               f"the file left", f"status {status}, held: {held}, left: {left}")
        entry = session.uninstall_entry(ALL_USERS)
        if what == "a move":
            expect(entry["InstallLocation"][1] == moved, "the entry names the new folder")
        else:
            expect("DisplayName" not in entry and entry.get("Journal", (None, None))[1] == "remove",
                   "the entry is off Apps & features, its journal kept for the next run", f"{entry}")
            status = run_setup(session, folder=moved)
            expect(status == DONE and not session.unix_path(aside).exists(),
                   "the next setup, the file let go, removes it and installs tavrin again", f"status {status}")
            check_uninstalled(session, ALL_USERS, session.uninstall_entry(ALL_USERS)["QuietUninstallString"][1],
                              moved)
    for folder in (tools, moved):
        shutil.rmtree(session.unix_path(folder), ignore_errors=True)
    (session.drive_c / "held.txt").unlink()
    expect(not session.tavrin_paths(), "nothing else named tavrin is left",
           ", ".join(map(str, sorted(session.tavrin_paths()))))


def killed_at(session, step, program, *words):
    """Runs program (setup or an uninstaller) with words, told to stop at
    the journal step of that name, and kills it there: whether it got
    there."""
    held = session.drive_c / "held at step"
    env = dict(session.env, TAVRIN_SETUP_HOLD=step, TAVRIN_SETUP_HELD=r"C:\held at step")
    process = subprocess.Popen([session.args.wine, program, *words], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 60
    while not held.exists() and process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)
    got_there = held.exists()
    end(process)
    if got_there:
        held.unlink()
    return got_there


def check_killed_at_each_step(session, version):
    """Setup and uninstaller killed at steps of their journal (a first
    install, an upgrade in place, a move back and forth, an uninstall;
    mid-way through writing the entry too): each time the next setup
    finishes or undoes the stopped run and ends with 0, leaving one whole
    copy where the entry says and nothing else named tavrin."""
    entry = session.uninstall_entry(ALL_USERS)
    if entry:  # run on its own, after an install
        check_uninstalled(session, ALL_USERS, entry["QuietUninstallString"][1], entry["InstallLocation"][1])
    # Their parents made by setup too, to go with them.
    first, second = r"C:\Steps\tavrin", r"C:\Steps Moved\tavrin"
    setup = session.args.setup

    def setup_words(folder=None):
        return ["/S", *(("/D=" + folder).split(" ") if folder else [])]

    def uninstall(folder):
        return folder + "\\Uninstall.exe", "/S", *("_?=" + folder).split(" ")

    # (what, step, the run killed, the folder setup is then run with, where
    # tavrin is to be found afterwards, the folder that is to be gone)
    table = [
        ("a first install", "shortcut", (setup, *setup_words(first)), first, first, None),
        ("an upgrade in place", "entry-half", (setup, *setup_words()), None, first, None),
        ("a move", "shortcut", (setup, *setup_words(second)), None, first, second),
        ("a move", "entry-half", (setup, *setup_words(second)), None, second, first),
        ("a move back", "set-old-aside", (setup, *setup_words(first)), None, first, second),
        ("a move back", "tidy", (setup, *setup_words(second)), None, second, first),
        ("an uninstall", "set-aside", uninstall(second), None, second, None),
        ("an uninstall", "remove", uninstall(second), first, first, second),
    ]
    for what, step, killed_run, folder, expected, gone in table:
        if what == "an upgrade in place":
            mark_as_older_copy(session, first, ALL_USERS)
        got_there = killed_at(session, step, *killed_run)
        expect(got_there, f"{what} stopped at its journal's step {step}")
        status = run_setup(session, folder=folder)
        expect(status == DONE, f"after {what} killed at {step}, setup /S{' /D=' + folder if folder else ''} "
                               f"ends with 0", f"status {status}")
        check_installed(session, ALL_USERS, version, expected)
        if gone:
            expect(not session.unix_path(gone).exists(), f"{gone} is gone")
    entry = session.uninstall_entry(ALL_USERS)
    check_uninstalled(session, ALL_USERS, entry["QuietUninstallString"][1], first)
    left = [folder for folder in (r"C:\Steps", r"C:\Steps Moved") if session.unix_path(folder).exists()]
    expect(not left, "the folders setup made above tavrin's are gone too", ", ".join(left))


def check_folder_as_typed(session):
    """A /D= that NSIS would change on its way (a "/", quotes, a length it
    cuts) is refused with status 3 before anything is done: the installed
    copy as it was, no folder made, and a tavrin running in the folder named
    not closed; nor is a running unzipped tavrin in a folder setup refuses
    for the user's files in it."""
    folder = ALL_USERS.folder
    copy = InstalledCopy(session, ALL_USERS, folder)
    # Word by word as typed at a prompt, but for the switch quoted whole.
    for what, words in (("a /", "/D=C:\\Program Files/tavrin".split(" ")), ("a / elsewhere", ["/D=C:/Elsewhere"]),
                        ("quotes", ['/D="C:\\Elsewhere"']), ("the switch quoted", ["/D=C:\\Program Files\\x"]),
                        ("1100 characters", ["/D=C:\\" + "x" * 1100])):
        status = session.wine(session.args.setup, "/S", *words).returncode
        changed = copy.changed()
        expect(status == FILE_BLOCKED and not changed and not session.unix_path(r"C:\Elsewhere").exists()
               and not session.unix_path(r"C:\Program Filestavrin").exists(),
               f"/D= with {what} ends with status {FILE_BLOCKED}, nothing changed", f"status {status}, {changed}")
    unzipped = r"C:\Unzipped"
    session.unix_path(unzipped).mkdir()
    shutil.copy(session.args.stand_in, session.unix_path(unzipped) / "tavrin.exe")
    running = StandIn(session, unzipped + "\\tavrin.exe", TAVRIN_WINDOW_CLASS)
    try:
        status = run_setup(session, folder=unzipped)
        expect(status == FILE_BLOCKED and not running.asked_to_close() and running.running(),
               f"setup /S /D= a folder with a running unzipped tavrin ends with status {FILE_BLOCKED}, "
               f"the program not closed", f"status {status}")
    finally:
        running.end()
    shutil.rmtree(session.unix_path(unzipped))
    expect(not copy.changed(), "the installed copy is as it was")


def check_uninstalled(session, mode, uninstall_command, folder, running=None, others=()):
    """running: a tavrin started from the folder, which the uninstaller
    closes; others: stand-ins in other programs, which it leaves alone."""
    program, _, switches = uninstall_command.partition('" ')
    result = session.wine(program.strip('"'), *switches.split())
    expect(result.returncode == 0, f"{uninstall_command} runs")
    if running:
        expect(exit_status(running) == 0, "the running tavrin was closed and ended with status 0",
               f"status {exit_status(running, 0)}")
    for other in others:
        # The uninstaller goes on as a copy of itself: wait for it first.
        deadline = time.monotonic() + 30
        while session.unix_path(folder).exists() and time.monotonic() < deadline:
            time.sleep(0.2)
        expect(not other.asked_to_close() and other.running(),
               f"another program's window of class {other.window_class} was left alone")
        other.end()
    session.settle()
    expect(session.uninstall_entry(mode) is None, "the uninstall entry is gone")
    expect(not session.unix_path(folder).exists(), f"{folder} is gone")
    remains = session.tavrin_paths()
    expect(not remains, "no file or folder named tavrin is left", ", ".join(map(str, sorted(remains))))
    sections = session.registry_sections_naming_tavrin()
    expect(not sections, "the registry names tavrin nowhere",
           ", ".join(sorted(f"{hive} {section}" for hive, section in sections)))


STARTED = time.monotonic()


def section(name):
    """A part's heading, with the time the test has taken so far."""
    print(f"-- {name} (at {time.monotonic() - STARTED:.0f} s)", flush=True)


def main():
    parser = argparse.ArgumentParser()
    for option in ("setup", "stand-in", "holder", "short-name", "prefix", "version", "wine", "wineserver", "xvfb", "xdotool",
                   "xprop", "import"):
        parser.add_argument("--" + option, required=True)
    # To run a few parts by hand: after an install for all users, only
    # these checks (the names of check_ functions, without "check_").
    parser.add_argument("--only", default="")
    args = parser.parse_args()
    args.import_ = getattr(args, "import")
    for tool in ("wine", "wineserver", "xvfb", "xdotool", "xprop", "import_"):
        if not shutil.which(getattr(args, tool)):
            sys.exit(f"{tool.rstrip('_')}: the tool is missing (the test command installs it)")
    for program in (args.setup, args.stand_in, args.holder, args.short_name):
        if not Path(program).is_file():
            sys.exit(f"{program}: not built (cpack -G NSIS makes the setup program)")

    session = Session(args)
    try:
        session.start()

        section("for all users")
        result = session.wine(args.setup, "/S", "/AllUsers")
        expect(result.returncode == 0, "setup /S /AllUsers succeeds")
        if args.only:
            for name in args.only.split(","):
                section(f"{name}")
                check = globals()["check_" + name]
                given = {"mode": ALL_USERS, "version": args.version}
                check(session, *[given[name] for name in check.__code__.co_varnames[1:check.__code__.co_argcount]])
            session.stop()
            print("the parts asked for as expected")
            return
        entry = check_installed(session, ALL_USERS, args.version)
        check_program_starts(session, ALL_USERS.folder)
        check_high_dpi(session, ALL_USERS.folder, 144)
        check_registry_only_entry(session, ALL_USERS)
        check_other_programs_left_alone(session, ALL_USERS, args.version)
        for case in ("confirmed", "cancelled", "held"):
            check_interactive_upgrade(session, ALL_USERS, case)
        check_installed(session, ALL_USERS, args.version)
        check_failures_change_nothing(session, ALL_USERS)
        check_installed(session, ALL_USERS, args.version)
        check_previous_release_closed(session, ALL_USERS)
        check_undo_that_fails(session, ALL_USERS, args.version)
        check_one_at_a_time(session, ALL_USERS)
        check_stopped_runs_recovered(session, ALL_USERS, args.version)
        check_folder_as_typed(session)
        others = [StandIn(session, args.stand_in, window_class)
                  for window_class in (TAVRIN_WINDOW_CLASS, FOREIGN_WINDOW_CLASS)]
        try:
            check_uninstalled(session, ALL_USERS, entry["UninstallString"][1] + " /S", ALL_USERS.folder,
                              running=start_program(session, ALL_USERS.folder)[0], others=others)
        finally:
            for other in others:
                other.end()

        section("just for the current user")
        user_programs = session.unix_path(CURRENT_USER.folder).parent
        programs_there = user_programs.exists()
        result = session.wine(args.setup, "/S", "/CurrentUser")
        expect(result.returncode == 0, "setup /S /CurrentUser succeeds")
        check_installed(session, CURRENT_USER, args.version)
        check_registry_only_entry(session, CURRENT_USER)
        # Without a switch an upgrade stays just for the user, in the same folder.
        entry = check_upgrade_closes_running_copy(session, CURRENT_USER, args.version)
        check_registry_only_entry(session, CURRENT_USER)
        check_uninstalled(session, CURRENT_USER, entry["QuietUninstallString"][1], CURRENT_USER.folder)
        expect(programs_there or not user_programs.exists(), f"{user_programs.name}, made by setup, is gone too")

        section("into a folder of one's choice")
        # /D= comes last and unquoted, spaces and all, as typed at a prompt
        # (Wine quotes an argument with spaces: hand it over word by word).
        # Its parent folder exists.
        chosen_folder = r"C:\Apps and Tools\tavrin"
        session.unix_path(chosen_folder).parent.mkdir()
        result = session.wine(args.setup, "/S", *("/D=" + chosen_folder).split(" "))
        expect(result.returncode == 0, "setup /S /D= succeeds")
        check_installed(session, ALL_USERS, args.version, chosen_folder)
        # Installed again over it, as an update would be: into the same folder.
        result = session.wine(args.setup, "/S")
        expect(result.returncode == 0, "setup /S once more succeeds")
        check_installed(session, ALL_USERS, args.version, chosen_folder)
        moved_folder = r"C:\Other Place\tavrin"
        session.unix_path(moved_folder).parent.mkdir()
        check_failed_move_undone(session, chosen_folder, moved_folder)
        # Upgraded into another folder, while running from the old one: it
        # is closed, the package moves and the old folder goes.
        program, _ = start_program(session, chosen_folder)
        try:
            result = session.wine(args.setup, "/S", *("/D=" + moved_folder).split(" "))
            expect(result.returncode == 0, "setup /S /D= another folder succeeds")
            expect(exit_status(program) == 0, "the tavrin running from the old folder was closed",
                   f"status {exit_status(program, 0)}")
        finally:
            end(program)
        entry = check_installed(session, ALL_USERS, args.version, moved_folder)
        expect(not session.unix_path(chosen_folder).exists(), f"{chosen_folder} is gone")
        check_uninstalled(session, ALL_USERS, entry["QuietUninstallString"][1], moved_folder)
        for folder in (chosen_folder, moved_folder):
            parent = session.unix_path(folder).parent
            expect(not any(parent.iterdir()), f"{parent.name}, the chosen folder's parent, is left empty")

        section("one folder under other names")
        check_folder_identity(session, args.version)

        section("folders with the user's files")
        check_users_files_kept(session)
        check_recorded_files(session)

        section("stopped at each step")
        check_killed_at_each_step(session, args.version)
    except (Failure, XServerError, subprocess.TimeoutExpired) as failure:
        print(f"FAIL  {failure}\n      prefix kept for a look: {session.prefix}")
        session.stop()
        sys.exit(1)
    session.stop()
    shutil.rmtree(session.prefix)
    print(f"setup, start, upgrade and uninstall as expected, in {time.monotonic() - STARTED:.0f} s")


if __name__ == "__main__":
    main()
