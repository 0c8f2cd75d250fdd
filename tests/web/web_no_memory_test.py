#!/usr/bin/env python3
"""A page whose rings cannot be built says so, in the desktop's words, and
stops: no buttons, no field, no timer.

  web_no_memory_test.py PAGE.html   (built with no ring node to be had)"""

from webtest import *  # noqa: F403
from webtest import TIMER_PROBE, live_timers, page_url, run

MESSAGE = "Nicht genügend Arbeitsspeicher: tavrin kann nicht starten."


def says_so_and_stops(checks, browser):
    page = browser.open(page_url(), before_load=TIMER_PROBE)
    page.wait_for("document.documentElement.dataset.tavrin === 'stopped'")
    shown = page.evaluate("[document.getElementById('message').textContent,"
                          " document.getElementById('message').getAttribute('role'),"
                          " document.querySelectorAll('button, canvas, [role=grid]').length]")
    checks.check(shown[:2] == [MESSAGE, "alert"], "the message, as an alert: %s" % shown[:2])
    checks.check(shown[2] == 0, "no buttons, no field")
    # Longer than the animation's period: a rhythm left running would tick.
    fired = page.evaluate("new Promise((done) => setTimeout(() =>"
                          " done(window.__timers.log.filter((t) => t.kind === 'fire').length), 200))")
    checks.check(live_timers(page) == 0 and fired == 1, "no timer left, none fired but the test's own")


def main():
    checks = Checks()
    with Browser() as browser:
        run(checks, [says_so_and_stops], browser)
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
