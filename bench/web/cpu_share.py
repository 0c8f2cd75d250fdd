#!/usr/bin/python3
"""The CPU that headless Chromium's renderer spends on tavrin's page, beside
reference pages of the same size ticking every 40 ms (anchor.html), in one
run, with the browser's accessibility off and on (--force-renderer-
accessibility, as when a screen reader runs):
  at rest   the start field: it steps to itself, so no timer should run
  settled   a random fill, measured from 4 s after it (few cells change)
  churn     Z pressed every 120 ms (most cells change every tick)
and the time to the first picture, tavrin's field beside a page that fills
one canvas once. Prints figures and ratios; asserts nothing.

Each page gets a fresh tab (every file:// page is one site, so one
renderer); the tab's renderer is named by the trace event
TracingStartedInBrowser. Its CPU is the sum of its threads' differences
over the window: Chromium ends idle pool threads, so a sum over the live
threads at two moments would lose their time. Timer callbacks per second
are counted by a script installed before the page's own.

Usage: bench/web/cpu_share.py PAGE [seconds per state, default 5] [rounds, default 3]"""

import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

HERE = os.path.dirname(os.path.abspath(__file__))
ANCHOR = "file://" + os.path.join(HERE, "anchor.html")

# Counts the callbacks of the page's timers and animation frames, and notes
# when the first picture has been drawn into a canvas and shown (the second
# animation frame after the first draw call: the first one's paint is then
# done).
COUNTERS = """
(() => {
  window.__callbacks = 0;
  const counted = (f) => typeof f === "function" ? function (...a) { window.__callbacks++; return f.apply(this, a); } : f;
  for (const name of ["setTimeout", "setInterval", "requestAnimationFrame"]) {
    const plain = window[name];
    window[name] = function (f, ...rest) { return plain.call(window, counted(f), ...rest); };
  }
  const plainFrame = window.requestAnimationFrame;
  const P = CanvasRenderingContext2D.prototype;
  for (const name of ["putImageData", "fillRect", "drawImage"]) {
    const plain = P[name];
    P[name] = function (...a) {
      if (window.__drawn === undefined) {
        window.__drawn = performance.now();
        plainFrame(() => plainFrame(() => { window.__shown = performance.now(); }));
      }
      return plain.apply(this, a);
    };
  }
})();
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Chromium:
    """One headless browser; each page in a tab of its own, reached through
    one DevTools connection with a session per tab."""

    def __init__(self, *flags):
        self.folder = tempfile.mkdtemp(prefix="tavrin-bench-chromium-")
        port = free_port()
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu", f"--remote-debugging-port={port}",
             f"--user-data-dir={self.folder}", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--no-first-run", "--window-size=1300,700", *flags, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        end = time.monotonic() + 60
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version", timeout=2) as answer:
                    url = json.load(answer)["webSocketDebuggerUrl"]
                break
            except OSError:
                if time.monotonic() > end or self.process.poll() is not None:
                    raise RuntimeError("chromium offered no DevTools connection")
                time.sleep(0.2)
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def close(self):
        self.socket.close()
        self.process.terminate()
        try:
            self.process.wait(15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)

    def command(self, method, params=None, session=None):
        self.next_id += 1
        ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == ident:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer["result"]
            self.events.append(answer)

    def open_tab(self, url):
        """A fresh tab showing url, with the counters installed first; its
        (target, session)."""
        target = self.command("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.command("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.command("Page.enable", session=session)
        self.command("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTERS}, session)
        self.command("Page.navigate", {"url": url}, session)
        self.wait(session, "document.readyState === 'complete'")
        return target, session

    def close_tab(self, target):
        self.command("Target.closeTarget", {"targetId": target})

    def evaluate(self, session, expression):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session)
        return result["result"].get("value")

    def wait(self, session, expression, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = self.evaluate(session, expression)
            if value:
                return value
            time.sleep(0.02)
        raise RuntimeError(f"never true: {expression}")

    def renderer_of(self, session):
        """The process id of the renderer showing a tab, as the first event
        of a trace begun from the tab names it."""
        self.events.clear()
        self.command("Tracing.start", {"traceConfig": {"includedCategories": ["disabled-by-default-devtools.timeline"]},
                                       "transferMode": "ReportEvents"}, session)
        self.command("Tracing.end", session=session)
        end = time.monotonic() + 30
        frames = []
        pending, self.events = self.events, []
        while time.monotonic() < end:
            if not pending:
                pending.append(json.loads(self.socket.recv()))
            event = pending.pop(0)
            if event.get("method") == "Tracing.tracingComplete":
                break
            if event.get("method") == "Tracing.dataCollected":
                for item in event["params"]["value"]:
                    if item.get("name") == "TracingStartedInBrowser":
                        frames += item.get("args", {}).get("data", {}).get("frames", [])
        for frame in frames:
            if frame.get("isOutermostMainFrame") and frame.get("processId"):
                return frame["processId"]
        raise RuntimeError(f"the trace named no renderer: {frames}")

    def press(self, session, key):
        code = {"z": ("KeyZ", 90)}[key]
        for kind in ("keyDown", "keyUp"):
            params = {"type": kind, "key": key, "code": code[0], "windowsVirtualKeyCode": code[1]}
            if kind == "keyDown":
                params["text"] = key
            self.command("Input.dispatchKeyEvent", params, session)


def thread_times(pid):
    """ns on a CPU of each thread of a process, by thread id."""
    times = {}
    folder = f"/proc/{pid}/task"
    for tid in os.listdir(folder):
        try:
            with open(f"{folder}/{tid}/schedstat", encoding="ascii") as f:
                times[tid] = int(f.read().split()[0])
        except OSError:
            pass  # ended meanwhile
    return times


def cpu_over(pid, seconds, meanwhile=None):
    """The share of one core a process's threads used over a window."""
    before = thread_times(pid)
    start = time.monotonic()
    if meanwhile:
        meanwhile(start + seconds)
    else:
        time.sleep(seconds)
    after = thread_times(pid)
    elapsed = time.monotonic() - start
    used = sum(ns - before.get(tid, 0) for tid, ns in after.items())
    return used / 1e9 / elapsed


def measure_page(browser, url, states, seconds):
    """CPU share and timer callbacks per second of one page, state by state;
    states: (label, prepare(session), meanwhile(session, end) or None)."""
    target, session = browser.open_tab(url)
    try:
        pid = browser.renderer_of(session)
        time.sleep(3)  # past start-up: the first accessibility tree, the first collections
        results = {}
        for label, prepare, meanwhile in states:
            if prepare:
                prepare(session)
            calls = browser.evaluate(session, "window.__callbacks")
            start = time.monotonic()
            share = cpu_over(pid, seconds, meanwhile and (lambda end, m=meanwhile: m(session, end)))
            rate = (browser.evaluate(session, "window.__callbacks") - calls) / (time.monotonic() - start)
            results[label] = (share, rate)
        return results
    finally:
        browser.close_tab(target)


def first_picture(browser, url):
    """ms from the start of navigation to the first canvas picture shown."""
    target, session = browser.open_tab(url)
    try:
        return browser.wait(session, "window.__shown")
    finally:
        browser.close_tab(target)


LABELS = ["anchor: 40 ms timer", "anchor: one rectangle a tick", "anchor: 1920 rectangles a tick",
          "tavrin at rest (start field)", "tavrin settled (4 s after Zufall)", "tavrin churn (Z every 120 ms)"]


def run(page, flags, seconds, rounds):
    browser = Chromium(*flags)
    shares = {label: [] for label in LABELS}
    rates = {label: [] for label in LABELS}
    firsts = {"blank canvas": [], "tavrin": []}
    try:
        def churn(session, end):
            while time.monotonic() < end:
                browser.press(session, "z")
                time.sleep(0.12)

        def settle(session):
            browser.press(session, "z")
            time.sleep(4)

        for _ in range(rounds):
            for mode, label in zip(["timer", "small", "full"], LABELS):
                share, rate = measure_page(browser, f"{ANCHOR}?{mode}", [(label, None, None)], seconds)[label]
                shares[label].append(share)
                rates[label].append(rate)
            results = measure_page(browser, page, [(LABELS[3], None, None), (LABELS[4], settle, None),
                                                   (LABELS[5], None, churn)], seconds)
            for label, (share, rate) in results.items():
                shares[label].append(share)
                rates[label].append(rate)
            for _ in range(2):
                firsts["blank canvas"].append(first_picture(browser, f"{ANCHOR}?blank"))
                firsts["tavrin"].append(first_picture(browser, page))
    finally:
        browser.close()
    return ({k: statistics.median(v) for k, v in shares.items()}, {k: statistics.median(v) for k, v in rates.items()},
            {k: statistics.median(v) for k, v in firsts.items()})


def main():
    page = "file://" + os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    for name, flags in [("accessibility off", []), ("accessibility on", ["--force-renderer-accessibility"])]:
        shares, rates, firsts = run(page, flags, seconds, rounds)
        print(f"Headless Chromium, {name}: renderer CPU as a share of one core, {seconds:g} s per state, "
              f"median of {rounds} rounds")
        for label in LABELS:
            print(f"  {label:36} {100 * shares[label]:6.2f} %   timer callbacks {rates[label]:5.1f} /s")

        def ratio(a, b):
            return f"{shares[a] / shares[b]:.3f}" if shares[b] > 0 else "n/a"
        print(f"  at rest / 40 ms timer                 {ratio(LABELS[3], LABELS[0])}   (goal <= 0.1)")
        print(f"  settled / one rectangle a tick        {ratio(LABELS[4], LABELS[1])}   (goal <= 1.2)")
        print(f"  churn / 1920 rectangles a tick        {ratio(LABELS[5], LABELS[2])}   (goal <= 1.0)")
        print(f"  first picture: tavrin {firsts['tavrin']:.0f} ms / blank canvas {firsts['blank canvas']:.0f} ms"
              f" = {firsts['tavrin'] / firsts['blank canvas']:.2f}   (goal <= 2)", flush=True)


if __name__ == "__main__":
    main()
