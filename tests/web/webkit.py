"""WebKitGTK (the engine of Safari) driven through its WebDriver,
WebKitWebDriver, over plain W3C WebDriver (HTTP and JSON, urllib alone):
MiniBrowser on an X server of the test's own, one window, and the few
commands a test needs (open a page, run a script, real input, a
screenshot, the window's size).

GDK_SCALE gives the device pixel ratio, in whole numbers only. Without a
session bus of its own GLib would start one (and an accessibility bus)
that outlives the test: it gets an address that leads nowhere."""

import glob
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from browser import BrowserError, free_port, wait_until
from e2e_desktop import end, start_xvfb

DRIVER = "WebKitWebDriver"
# Where libwebkit2gtk-4.1-0 puts it, for this machine's architecture.
MINIBROWSER = next(iter(sorted(glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser"))), "MiniBrowser")

# WebDriver's key codes for the keys without a character.
KEYS = {"Tab": "\ue004", "Enter": "\ue007", "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a",
        "Escape": "\ue00c", "PageUp": "\ue00e", "PageDown": "\ue00f", "End": "\ue010", "Home": "\ue011",
        "ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015"}
SCREEN = (2600, 1600)
MOUSE_BUTTONS = {"left": 0, "middle": 1, "right": 2}


def available():
    return shutil.which(DRIVER) is not None and os.access(MINIBROWSER, os.X_OK)


class WebKit:
    def __init__(self, width=1300, height=700, scale=1):
        self.folder = tempfile.mkdtemp(prefix="tavrin-webkit-")
        self.xvfb, display = start_xvfb(screen="%dx%dx24" % SCREEN)
        self.display = display
        self.driver = None
        self.session = None
        try:
            if not display:
                raise BrowserError("Xvfb named no display")
            env = dict(os.environ, DISPLAY=display, GDK_BACKEND="x11", GDK_SCALE=str(scale), HOME=self.folder,
                       XDG_RUNTIME_DIR=self.folder, WEBKIT_DISABLE_DMABUF_RENDERER="1", NO_AT_BRIDGE="1",
                       DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.folder, "no-bus"),
                       LIBGL_ALWAYS_SOFTWARE="1")
            env.pop("WAYLAND_DISPLAY", None)
            self.port = free_port()
            self.driver = subprocess.Popen([DRIVER, "--port=%d" % self.port], env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
            wait_until(self._ready, timeout=30, what="WebKitWebDriver's port")
            answer = self._call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": {"binary": MINIBROWSER, "args": ["--automation"]}}}})
            self.session = answer["sessionId"]
            self.set_window(width, height)
        except BaseException:
            self.close()
            raise

    def _ready(self):
        if self.driver.poll() is not None:
            raise BrowserError("WebKitWebDriver ended with status %d" % self.driver.returncode)
        try:
            return self._call("GET", "/status").get("ready")
        except (OSError, BrowserError):
            return None

    def _call(self, method, path, body=None, timeout=60):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.loads(answer.read()).get("value")
        except urllib.error.HTTPError as error:
            raise BrowserError("%s %s: %s" % (method, path, error.read()[:300])) from None

    def command(self, method, path, body=None):
        return self._call(method, "/session/%s%s" % (self.session, path), body)

    def close(self):
        if self.session:
            try:
                self.command("DELETE", "")
            except Exception:  # noqa: BLE001 - ending anyway
                pass
            self.session = None
        if self.driver:
            end(self.driver)
        end(self.xvfb)
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # ---- the window, pages and scripts

    def set_window(self, width, height):
        """The window's outer size, in CSS pixels of ratio 1."""
        self.command("POST", "/window/rect", {"x": 0, "y": 0, "width": width, "height": height})

    def open(self, url):
        self.command("POST", "/url", {"url": url})

    def evaluate(self, expression):
        """The value of a JavaScript expression (a promise is awaited)."""
        return self.command("POST", "/execute/async", {
            "script": "const done = arguments[arguments.length - 1];"
                      " Promise.resolve(%s).then((v) => done(JSON.stringify(v === undefined ? null : v)),"
                      " (e) => done(JSON.stringify({__error: String(e)})));" % expression, "args": []})

    def value(self, expression):
        result = json.loads(self.evaluate(expression))
        if isinstance(result, dict) and "__error" in result:
            raise BrowserError("%s: %s" % (expression, result["__error"]))
        return result

    def wait_for(self, expression, seconds=10.0):
        """Polls until the expression is truthy; its last value."""
        end_at = time.monotonic() + seconds
        while True:
            value = self.value(expression)
            if value or time.monotonic() > end_at:
                return value
            time.sleep(0.05)

    def screen(self, box=None):
        """(width, height, RGBA bytes) of the X screen as it shows now, or
        of a box (left, top, width, height) of it, in device pixels."""
        command = ["import", "-display", self.display, "-window", "root"]
        if box:
            command += ["-crop", "%dx%d+%d+%d" % (box[2], box[3], box[0], box[1])]
        data = subprocess.run(command + ["-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
        width, height = (box[2], box[3]) if box else SCREEN
        if len(data) != width * height * 4:
            raise BrowserError("import gave %d bytes for %dx%d" % (len(data), width, height))
        return width, height, data

    # ---- real input (WebKit's WebDriver sends a touch pointer as the mouse)

    def actions(self, *sources):
        self.command("POST", "/actions", {"actions": list(sources)})
        self.command("DELETE", "/actions")

    def mouse(self, steps):
        """Mouse steps: ("move", x, y), ("down", button), ("up", button)."""
        actions = []
        for step in steps:
            if step[0] == "move":
                actions.append({"type": "pointerMove", "x": int(step[1]), "y": int(step[2]), "duration": 0})
            else:
                actions.append({"type": "pointer" + step[0].capitalize(), "button": MOUSE_BUTTONS[step[1]]})
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions})

    def click(self, x, y, button="left"):
        self.mouse([("move", x, y), ("down", button), ("up", button)])

    def key(self, name, *modifiers):
        key = KEYS.get(name, name)
        held = [KEYS[m] for m in modifiers]
        steps = ([{"type": "keyDown", "value": m} for m in held] +
                 [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}] +
                 [{"type": "keyUp", "value": m} for m in reversed(held)])
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def wheel(self, x, y, delta_y, delta_x=0):
        self.actions({"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": int(x), "y": int(y), "deltaX": int(delta_x), "deltaY": int(delta_y)}]})
