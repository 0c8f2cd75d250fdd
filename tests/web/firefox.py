"""Firefox ESR driven through WebDriver BiDi, with Debian's python3-websocket
alone: a headless browser of its own in a fresh profile, one tab, and the
few commands a test needs (open a page, run a script, real input, a
screenshot). Firefox refuses a WebSocket that sends an Origin header, so
none is sent."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

import websocket

# A fresh profile says nothing of its own: no first-run page, no
# default-browser question, no offer to translate the German page, no
# reports sent anywhere.
PREFERENCES = """
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("startup.homepage_welcome_url", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("browser.translations.enable", false);
user_pref("browser.translations.automaticallyPopup", false);
user_pref("app.update.disabledForTesting", true);
user_pref("browser.aboutwelcome.enabled", false);
"""

# BiDi's names for the keys without a character (WebDriver's key codes).
KEYS = {"Tab": "\ue004", "Enter": "\ue007", "Shift": "\ue008", "Control": "\ue009", "Alt": "\ue00a",
        "PageUp": "\ue00e", "PageDown": "\ue00f", "End": "\ue010", "Home": "\ue011", "ArrowLeft": "\ue012",
        "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015"}


class BrowserError(Exception):
    pass


class Firefox:
    def __init__(self, width=1000, height=800):
        self.folder = tempfile.mkdtemp(prefix="tavrin-firefox-")
        profile = os.path.join(self.folder, "profile")
        os.makedirs(profile)
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as f:
            f.write(PREFERENCES)
        env = dict(os.environ, HOME=self.folder, MOZ_CRASHREPORTER_DISABLE="1")
        env.pop("DISPLAY", None)
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port", "0",
             "--width", str(width), "--height", str(height), "about:blank"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.socket = None
        self.next_id = 0
        self.events = []
        try:
            self.socket = websocket.create_connection(f"ws://127.0.0.1:{self._port(profile)}/session",
                                                      suppress_origin=True, timeout=30)
            self.command("session.new", {"capabilities": {}})
            self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        except Exception:
            self.close()
            raise

    def _port(self, profile):
        """Firefox writes the port it listens on once it does."""
        server = os.path.join(profile, "WebDriverBiDiServer.json")
        end = time.monotonic() + 60
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise BrowserError(f"firefox-esr ended with status {self.process.returncode}")
            try:
                with open(server, encoding="utf-8") as f:
                    return json.load(f)["ws_port"]
            except (OSError, ValueError, KeyError):
                time.sleep(0.1)
        raise BrowserError("firefox-esr named no WebDriver BiDi port within 60 s")

    def close(self):
        if self.socket:
            try:
                self.command("session.end", {})
            except Exception:  # noqa: BLE001 - ending anyway
                pass
            self.socket.close()
            self.socket = None
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    # ---- the protocol

    def command(self, method, params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != ident:
                if message.get("type") == "event":
                    self.events.append(message)
                continue
            if message.get("type") == "error":
                raise BrowserError(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    # ---- pages and scripts

    def preload(self, source):
        """Runs a script in every page before the page's own, e.g. one
        that counts the page's timers."""
        self.command("script.addPreloadScript", {"functionDeclaration": f"() => {{ {source} }}"})

    def open(self, url):
        self.command("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})

    def evaluate(self, expression):
        """The value of a JavaScript expression, through JSON (a promise is
        awaited)."""
        result = self.command("script.evaluate", {
            "expression": f"(async () => JSON.stringify(await ({expression})))()",
            "target": {"context": self.context}, "awaitPromise": True, "resultOwnership": "none"})
        if result.get("type") == "exception":
            raise BrowserError(f"{expression}: {result['exceptionDetails'].get('text')}")
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def wait_for(self, expression, seconds=10.0):
        """Polls until the expression is truthy; its last value."""
        end = time.monotonic() + seconds
        while True:
            value = self.evaluate(expression)
            if value or time.monotonic() > end:
                return value
            time.sleep(0.05)

    def screenshot(self):
        """The viewport as PNG bytes."""
        data = self.command("browsingContext.captureScreenshot", {"context": self.context})["data"]
        return base64.b64decode(data)

    # ---- real input

    def actions(self, *sources):
        self.command("input.performActions", {"context": self.context, "actions": list(sources)})

    def click(self, x, y, button=0):
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": int(x), "y": int(y)},
            {"type": "pointerDown", "button": button}, {"type": "pointerUp", "button": button}]})

    def touch(self, x, y):
        self.actions({"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": [
            {"type": "pointerMove", "x": int(x), "y": int(y)},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})

    def key(self, name, *modifiers):
        """A key ("Tab", "ArrowDown", "z") pressed and released, with
        modifier keys ("Control", "Alt", "Shift") held around it."""
        key = KEYS.get(name, name)
        held = [KEYS[m] for m in modifiers]
        steps = ([{"type": "keyDown", "value": m} for m in held] +
                 [{"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}] +
                 [{"type": "keyUp", "value": m} for m in reversed(held)])
        self.actions({"type": "key", "id": "keyboard", "actions": steps})

    def wheel(self, x, y, delta_x, delta_y):
        """One wheel turn over (x, y), in pixels as Firefox reports them."""
        self.actions({"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": int(x), "y": int(y), "deltaX": int(delta_x), "deltaY": int(delta_y)}]})
