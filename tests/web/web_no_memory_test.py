#!/usr/bin/env python3
"""A page that runs out of memory says so, in the desktop's words, and
stops: no buttons, no field, no timer, nothing uncaught. At the start (its
rings cannot be built) and later (a larger pixel ratio's canvas cannot be
had).

  web_no_memory_test.py NO_NODES.html SMALL_MEMORY.html"""

import pathlib
import sys

from webtest import *  # noqa: F403
from webtest import TIMER_PROBE, live_timers, run

MESSAGE = "Nicht genügend Arbeitsspeicher: tavrin kann nicht starten."


def stopped_with_message(checks, page, when):
    page.wait_for("document.documentElement.dataset.tavrin === 'stopped'")
    shown = page.evaluate("[document.getElementById('message').textContent,"
                          " document.getElementById('message').getAttribute('role'),"
                          " document.querySelectorAll('button, canvas, [role=grid]').length]")
    checks.check(shown[:2] == [MESSAGE, "alert"], "%s: the message, as an alert: %s" % (when, shown[:2]))
    checks.check(shown[2] == 0, "%s: no buttons, no field" % when)
    # Longer than the animation's period: a rhythm left running would tick.
    fired = page.evaluate("new Promise((done) => { const before = window.__timers.log.filter((t) =>"
                          " t.kind === 'fire').length; setTimeout(() => done(window.__timers.log.filter((t) =>"
                          " t.kind === 'fire').length - before), 200); })")
    checks.check(live_timers(page) == 0 and fired == 1, "%s: no timer left, none fired but the test's own" % when)
    thrown = [e for e in page.events if e["method"] == "Runtime.exceptionThrown"]
    checks.check(not thrown, "%s: nothing uncaught (%s)" % (when, thrown[:1]))


def at_the_start(checks, browser):
    page = browser.open(pathlib.Path(sys.argv[1]).resolve().as_uri(), before_load=TIMER_PROBE)
    stopped_with_message(checks, page, "at the start")


def while_running(checks, browser):
    page = browser.open(pathlib.Path(sys.argv[2]).resolve().as_uri(), before_load=TIMER_PROBE)
    page.wait_for("document.documentElement.dataset.tavrin === 'running'")
    page.evaluate("document.getElementById('btnZufall').click()")
    page.send("Emulation.setDeviceMetricsOverride", width=1300, height=700, deviceScaleFactor=3, mobile=False)
    stopped_with_message(checks, page, "at ratio 3 while running")


def main():
    checks = Checks()
    with Browser() as browser:
        run(checks, [at_the_start, while_running], browser)
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
