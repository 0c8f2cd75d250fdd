"""A small client for the tests' own headless Chromium, over the DevTools
protocol, with Debian's python3-websocket alone.

    with Browser(width=1300, height=700) as browser:
        page = browser.open(url, before_load=SCRIPT)
        page.wait_for("document.getElementById('picture') !== null")
        page.click(100, 50)
        rgba = page.canvas_pixels("picture")

Each Browser starts a Chromium of its own, on a free port, with a profile
folder of its own, and ends it (and removes the folder) when closed. Input
goes through Input.dispatch*Event: the page sees real, trusted events.
"""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websocket

CHROMIUM = os.environ.get("TAVRIN_CHROMIUM", "chromium")

# Input.dispatchKeyEvent's modifier bits.
ALT, CTRL, META, SHIFT = 1, 2, 4, 8

# The keys the tests press: DOM key, DOM code, Windows virtual key code,
# and the text the key types (None: none).
KEYS = {
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Space": (" ", "Space", 32, " "),
    "Tab": ("Tab", "Tab", 9, None),
    "Escape": ("Escape", "Escape", 27, None),
    "ArrowLeft": ("ArrowLeft", "ArrowLeft", 37, None),
    "ArrowUp": ("ArrowUp", "ArrowUp", 38, None),
    "ArrowRight": ("ArrowRight", "ArrowRight", 39, None),
    "ArrowDown": ("ArrowDown", "ArrowDown", 40, None),
    "PageUp": ("PageUp", "PageUp", 33, None),
    "PageDown": ("PageDown", "PageDown", 34, None),
    "Home": ("Home", "Home", 36, None),
    "End": ("End", "End", 35, None),
}
for _letter in "abcdefghijklmnopqrstuvwxyz":
    KEYS[_letter] = (_letter, "Key" + _letter.upper(), ord(_letter.upper()), _letter)
    KEYS[_letter.upper()] = (_letter.upper(), "Key" + _letter.upper(), ord(_letter.upper()), _letter.upper())


class BrowserError(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(condition, timeout=10.0, what="condition", interval=0.02):
    """Polls condition() until it returns something true; returns that."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise BrowserError("timed out waiting for " + what)
        time.sleep(interval)


class Browser:
    def __init__(self, width=1300, height=700, scale=None, args=()):
        self.profile = tempfile.mkdtemp(prefix="tavrin-chromium-")
        self.port = free_port()
        command = [CHROMIUM, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--remote-debugging-port=%d" % self.port, "--user-data-dir=" + self.profile,
                   "--window-size=%d,%d" % (width, height)]
        if scale is not None:
            command.append("--force-device-scale-factor=%s" % scale)
        command += list(args) + ["about:blank"]
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_until(self._version, timeout=30, what="Chromium's DevTools port")
        except BaseException:
            self.close()
            raise
        self.pages = []

    def _version(self):
        if self.process.poll() is not None:
            raise BrowserError("Chromium ended with status %d" % self.process.returncode)
        try:
            return self._get("/json/version")
        except OSError:
            return None

    def _get(self, path, method="GET"):
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), method=method)
        with urllib.request.urlopen(request, timeout=5) as answer:
            return json.loads(answer.read())

    def open(self, url, before_load=None, wait=True):
        """A new tab showing url; before_load: a script run in every document
        of the tab before the page's own."""
        target = self._get("/json/new?about:blank", method="PUT")
        page = Page(target["webSocketDebuggerUrl"], target["id"])
        self.pages.append(page)
        page.send("Page.enable")
        page.send("Runtime.enable")
        if before_load:
            page.send("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        page.navigate(url, wait=wait)
        return page

    def close(self):
        for page in getattr(self, "pages", []):
            page.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    def __init__(self, ws_url, target_id):
        self.target_id = target_id
        # The library checks UTF-8 in Python, byte by byte: far too slow for pictures.
        self.ws = websocket.create_connection(ws_url, timeout=30, suppress_origin=True, skip_utf8_validation=True)
        self.next_id = 0
        self.events = []

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass

    # --- the protocol

    def send(self, method, **params):
        self.next_id += 1
        message_id = self.next_id
        self.ws.send(json.dumps({"id": message_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == message_id:
                if "error" in message:
                    raise BrowserError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_event(self, method, timeout=10.0):
        """The first event of that name received since the last call."""
        end = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event["method"] == method:
                    del self.events[:i + 1]
                    return event["params"]
            remaining = end - time.monotonic()
            if remaining <= 0:
                raise BrowserError("no %s event" % method)
            self.ws.settimeout(remaining)
            try:
                message = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                continue
            finally:
                self.ws.settimeout(30)
            if "method" in message:
                self.events.append(message)

    def navigate(self, url, wait=True):
        self.events.clear()
        self.send("Page.navigate", url=url)
        if wait:
            self.wait_event("Page.loadEventFired", timeout=30)

    def evaluate(self, expression):
        """The expression's value (JSON-able), promises awaited."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise BrowserError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=10.0):
        return wait_until(lambda: self.evaluate(expression), timeout=timeout, what=expression)

    # --- input

    def mouse(self, kind, x, y, button="left", buttons=None, modifiers=0, click_count=1):
        """kind: mousePressed, mouseReleased, mouseMoved; page CSS pixels."""
        if buttons is None:
            pressed = {"left": 1, "right": 2, "middle": 4, "none": 0}[button]
            buttons = pressed if kind == "mousePressed" else 0
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons,
                  modifiers=modifiers, clickCount=click_count if kind != "mouseMoved" else 0)

    def click(self, x, y, button="left", modifiers=0):
        self.mouse("mousePressed", x, y, button, modifiers=modifiers)
        self.mouse("mouseReleased", x, y, button, modifiers=modifiers)

    def wheel(self, x, y, delta_y, delta_x=0, modifiers=0):
        self.send("Input.dispatchMouseEvent", type="mouseWheel", x=x, y=y, deltaX=delta_x, deltaY=delta_y,
                  modifiers=modifiers)

    def key_down(self, name, modifiers=0, repeat=False):
        key, code, vk, text = KEYS[name]
        params = dict(key=key, code=code, windowsVirtualKeyCode=vk, modifiers=modifiers, autoRepeat=repeat)
        # Ctrl and Alt chords type no text.
        if text is not None and not modifiers & (CTRL | ALT | META):
            self.send("Input.dispatchKeyEvent", type="keyDown", text=text, unmodifiedText=text, **params)
        else:
            self.send("Input.dispatchKeyEvent", type="rawKeyDown", **params)

    def key_up(self, name, modifiers=0):
        key, code, vk, _ = KEYS[name]
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, windowsVirtualKeyCode=vk,
                  modifiers=modifiers)

    def press(self, name, modifiers=0):
        self.key_down(name, modifiers)
        self.key_up(name, modifiers)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y), ...]."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])

    # --- pixels

    def canvas_pixels(self, element_id):
        """(width, height, RGBA bytes) of a canvas's backing store."""
        data = self.evaluate("""(() => {
            const c = document.getElementById(%s);
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
                s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s)];
        })()""" % json.dumps(element_id))
        return data[0], data[1], base64.b64decode(data[2])

    def screenshot(self, clip=None):
        """(width, height, RGBA bytes) of the page as shown, in device pixels;
        clip: (x, y, width, height) in CSS pixels."""
        params = {"format": "png", "captureBeyondViewport": bool(clip)}
        if clip:
            params["clip"] = {"x": clip[0], "y": clip[1], "width": clip[2], "height": clip[3], "scale": 1}
        return decode_png(base64.b64decode(self.send("Page.captureScreenshot", **params)["data"]))


def decode_png(data):
    """(width, height, RGBA bytes) of an 8-bit RGB or RGBA PNG; through
    ImageMagick where it is installed (far quicker for large pictures)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise BrowserError("not a PNG")
    if shutil.which("convert"):
        width, height = struct.unpack(">II", data[16:24])
        rgba = subprocess.run(["convert", "png:-", "-depth", "8", "rgba:-"], input=data, capture_output=True,
                              check=True).stdout
        if len(rgba) == width * height * 4:
            return width, height, rgba
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, chunk = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if chunk == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6):
                raise BrowserError("PNG of an unexpected kind")
        elif chunk == b"IDAT":
            idat += body
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(height * stride)
    previous = bytearray(stride)
    for y in range(height):
        kind_of_filter = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind_of_filter == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind_of_filter == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        out[y * stride:(y + 1) * stride] = line
        previous = line
    if channels == 3:
        rgba = bytearray(width * height * 4)
        rgba[0::4], rgba[1::4], rgba[2::4] = out[0::3], out[1::3], out[2::3]
        rgba[3::4] = b"\xff" * (width * height)
        out = rgba
    return width, height, bytes(out)


def pixel(image, x, y):
    """(r, g, b) of (width, height, rgba) at x, y."""
    width, _, rgba = image
    i = (y * width + x) * 4
    return tuple(rgba[i:i + 3])
