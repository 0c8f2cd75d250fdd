"""A desktop of its own for GNOME's screen reader Orca and the program: an
X server, the accessibility bus and Orca with its debug record, all in a
temporary HOME and runtime folder, inside the session bus the caller runs
in (dbus-run-session). What Orca hands to speech is read back from its
record, with the time it did so.

Used by e2e_orca_test.py (what Orca says) and bench/orca_probe.py (how
soon it says it)."""

import datetime
import os
import re
import shutil
import signal
import sys
import subprocess
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_desktop  # noqa: E402

# Orca's record: "HH:MM:SS.ffffff - SPEECH OUTPUT: 'text' voice..."
SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d)\.(\d{6}) - SPEECH OUTPUT: '(.*)'(?: voice=\w+)?(?:\{.*\})?\s*$")
BUS_LAUNCHER = next((p for p in ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
                     if os.path.exists(p)), "/usr/libexec/at-spi-bus-launcher")

# Orca's settings as a new user has them, but no sound and no key echo:
# nothing that changes what is spoken for the program's own objects. Braille
# output and the reading of whole table rows are Orca's defaults (on) unless
# asked otherwise.
USER_SETTINGS = """{
  "general": {"enableKeyEcho": false, "enableSound": false, "enableBraille": %s, "readFullRowInGUITable": %s,
              "enableTutorialMessages": false, "enableMnemonicSpeaking": true},
  "keybindings": {}, "pronunciations": {}, "profiles": {"default": {"profile": ["Default", "default"]}}
}"""

DEFAULT_SETTINGS = """{
  "general": {}, "keybindings": {}, "pronunciations": {}, "profiles": {"default": {"profile": ["Default", "default"]}}
}"""


class Desktop:
    def __init__(self, braille=True, rows=True, defaults=False):
        """defaults: Orca's settings exactly as a new user has them, key
        echo and sounds included."""
        self.folder = tempfile.mkdtemp(prefix="tavrin-orca-")
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        settings = os.path.join(self.home, ".local", "share", "orca")
        os.makedirs(settings)
        with open(os.path.join(settings, "user-settings.conf"), "w", encoding="utf-8") as f:
            if defaults:
                f.write(DEFAULT_SETTINGS)
            else:
                f.write(USER_SETTINGS % ("true" if braille else "false", "true" if rows else "false"))
        self.record = os.path.join(self.folder, "orca.log")
        self.processes = []
        self.orca = None
        self.display = None
        self.env = None
        self.read_to = 0

    # ---- starting and ending

    def start(self):
        """An X server, the accessibility bus and Orca; None or what failed."""
        xvfb, self.display = e2e_desktop.start_xvfb("1400x800x24")
        self.processes.append(xvfb)
        if not self.display:
            return "Xvfb named no display"
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("WAYLAND", "QT_", "XDG_", "GTK_", "SPEECHD", "AT_SPI", "GNOME", "DESKTOP"))
               and k not in ("SESSION_MANAGER", "DISPLAY", "HOME")}
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"), DISPLAY=self.display, LANG="C.UTF-8",
                   GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="0")
        self.env = env
        self.processes.append(subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], env=env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        launcher = os.path.join(os.path.dirname(os.path.abspath(__file__)), "orca_launch.py")
        said = os.path.join(self.folder, "orca.out")
        with open(said, "w", encoding="utf-8") as out:
            orca = subprocess.Popen(["/usr/bin/python3", launcher, self.record], env=env, stdout=out,
                                    stderr=subprocess.STDOUT, start_new_session=True)
        self.processes.append(orca)
        self.orca = orca
        if not self.wait_in_record("ORCA: Starting ATSPI registry", 60, orca):
            how = "within 60 s" if orca.poll() is None else f"(it ended with status {orca.returncode})"
            with open(said, encoding="utf-8", errors="replace") as f:
                return f"Orca did not start {how}: " + " ".join(f.read().split()[-40:])
        return None

    def start_program(self, program, *args):
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_SCALE_FACTOR="1")
        process = subprocess.Popen([program, *args], env=env, stdout=subprocess.DEVNULL,
                                   stderr=open(os.path.join(self.folder, "program.err"), "w"))
        self.processes.insert(1, process)  # ended before Orca and the X server
        return process

    def end(self):
        """Everything started here, newest first, then the speech server
        Orca may have started in this runtime folder."""
        for process in reversed(self.processes):
            e2e_desktop.end(process)
        pids = os.path.join(self.runtime, "speech-dispatcher", "pid", "speech-dispatcher.pid")
        try:
            with open(pids, encoding="ascii") as f:
                os.kill(int(f.read().strip()), signal.SIGTERM)
        except (OSError, ValueError):
            pass
        shutil.rmtree(self.folder, ignore_errors=True)

    # ---- keys

    def key(self, *keys):
        """Real key presses through the X server; the wall-clock time just
        before the first (Orca's record uses the same clock)."""
        sent = datetime.datetime.now()
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=self.env, check=True, timeout=20)
        return sent

    def focus_window(self, name):
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name,
                        "windowfocus", "--sync"],
                       env=self.env, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)

    # ---- Orca's record

    def lines(self):
        try:
            with open(self.record, encoding="utf-8", errors="replace") as f:
                f.seek(self.read_to)
                text = f.read()
        except OSError:
            return []
        return text.splitlines()

    def wait_in_record(self, text, seconds, writer=None):
        """Whether text comes in the record within `seconds`; no longer
        than the process writer (when given) runs."""
        end = time.monotonic() + seconds
        while time.monotonic() < end and (writer is None or writer.poll() is None):
            if any(text in line for line in self.lines()):
                return True
            time.sleep(0.1)
        return any(text in line for line in self.lines())

    def mark(self):
        """From here on, spoken() reports only what comes later."""
        self.read_to = os.path.getsize(self.record) if os.path.exists(self.record) else 0

    def spoken(self):
        """(time, text) of every utterance since mark(), without the full
        stop Orca adds where it pauses."""
        result = []
        for line in self.lines():
            m = SPOKEN.match(line)
            if m:
                h, mi, s, us, text = m.groups()
                today = datetime.date.today()
                result.append((datetime.datetime(today.year, today.month, today.day, int(h), int(mi), int(s), int(us)),
                               text[:-1] if text.endswith(".") else text))
        return result

    def wait_spoken(self, condition, seconds=10.0, quiet=0.5):
        """Waits until condition(texts) holds and then nothing new is said
        for `quiet` seconds; the texts spoken since mark()."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            said = self.spoken()
            if condition([t for _, t in said]):
                settle = time.monotonic() + quiet
                count = len(said)
                while time.monotonic() < min(settle, end):
                    time.sleep(0.05)
                    now = self.spoken()
                    if len(now) != count:
                        count = len(now)
                        settle = time.monotonic() + quiet
                return [t for _, t in self.spoken()]
            time.sleep(0.05)
        return [t for _, t in self.spoken()]
