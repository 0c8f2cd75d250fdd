#!/usr/bin/env python3
"""The animation's rhythm and rest, counted from outside the program: a
script installed before the page's own logs every timeout, interval and
animation frame the page asks for, and when each was due.

  web_rhythm_test.py PAGE.html"""

from webtest import *  # noqa: F403
from webtest import live_timers, open_page, run, timer_log

PERIOD = 40.0
# The probe notes a timeout's due time from the delay the page asks for,
# a moment after the page computed it; on a busy machine, some ms later.
SLACK = 8.0


def on_the_beat(dues):
    """Whether the ticks are due on one 40 ms grid, each in a later period
    than the one before (a tick the browser ran late is skipped, never
    made up for)."""
    periods = [(due - dues[0]) / PERIOD for due in dues]
    return all(abs(p - round(p)) * PERIOD < SLACK for p in periods) and \
        all(round(b) > round(a) for a, b in zip(periods, periods[1:]))


def timeouts_since(page, start):
    return [t for t in timer_log(page) if t["at"] >= start and t["kind"] == "timeout"]


def now(page):
    return page.evaluate("performance.now()")


def rests_at_start(checks, page):
    # The start field steps to itself: after its first tick nothing is set.
    wait_until(lambda: live_timers(page) == 0, what="the page to set no timer")
    kinds = {t["kind"] for t in timer_log(page)}
    frames = [t for t in timer_log(page) if t["kind"] == "frame"]
    # Two frames at the start: the cells for readers wait until the first
    # picture shows.
    checks.check(kinds <= {"timeout", "fire", "frame"} and len(frames) <= 2,
                 "no interval ever, no animation frame but the two at the start (%s, %d frames)" % (kinds, len(frames)))
    first = [t for t in timer_log(page) if t["kind"] == "timeout"]
    checks.check(len(first) == 1 and abs(first[0]["due"] - first[0]["at"] - PERIOD) < 1,
                 "one tick, 40 ms after the start, then rest (%s)" % first)


def ticks_in_rhythm(checks, page):
    start = now(page)
    page.press("z")
    wait_until(lambda: len(timeouts_since(page, start)) >= 12, what="a dozen ticks")
    dues = [t["due"] for t in timeouts_since(page, start)]
    gaps = [round(b - a, 1) for a, b in zip(dues, dues[1:])]
    checks.check(on_the_beat(dues), "each tick due on the 40 ms beat, one per period (%s)" % gaps[:12])
    checks.check(sum(1 for g in gaps if abs(g - PERIOD) < SLACK) >= len(gaps) // 2,
                 "most ticks due 40 ms after the last")
    counts = {live_timers(page) for _ in range(10)}
    checks.check(counts == {1}, "one timeout set at a time (%s)" % counts)


def click(page, button):
    """Clicks a button; the timeouts set while the click was handled, and
    how many timers are left set right after it."""
    return page.evaluate("""(() => {
        const before = performance.now();
        document.getElementById('%s').click();
        const after = performance.now();
        return [window.__timers.log.filter((t) => t.kind === 'timeout' && t.at >= before && t.at <= after),
                window.__timers.live.size];
    })()""" % button)


def one_period_on(set_):
    return len(set_) == 1 and abs(set_[0]["due"] - set_[0]["at"] - PERIOD) < 1


def stop_and_start(checks, page):
    _, live = click(page, "btnStopp")
    checks.check(live == 0, "Stopp: no timer set")
    set_, live = click(page, "btnStart")
    checks.check(one_period_on(set_) and live == 1, "Start: the first tick a full period later (%s)" % set_)
    set_, live = click(page, "btnStart")
    checks.check(not set_ and live == 1, "Start while running changes nothing")


def rest_and_wake(checks, page):
    click(page, "btnLeer")
    wait_until(lambda: live_timers(page) == 0, what="the empty field to rest")
    checks.check(True, "an empty field rests: no timer")
    set_, live = click(page, "btnZufall")
    checks.check(one_period_on(set_) and live == 1, "Zufall wakes it: the next tick 40 ms later (%s)" % set_)


def hidden_tab(checks, browser, page):
    browser.open("about:blank")
    page.wait_for("document.visibilityState === 'hidden'")
    hidden_at = now(page)
    wait_until(lambda: live_timers(page) == 0, what="the hidden page to set no timer")
    checks.check(True, "hidden: no timer set")
    # Half a second hidden: a dozen ticks missed.
    page.evaluate("new Promise((done) => setTimeout(done, 500))")
    set_while_hidden = [t for t in timeouts_since(page, hidden_at) if t["at"] < now(page) - 10]
    page.send("Page.bringToFront")
    page.wait_for("document.visibilityState === 'visible'")
    shown_at = now(page)
    wait_until(lambda: len(timeouts_since(page, shown_at)) >= 6, what="ticks after showing")
    own = [t for t in set_while_hidden if abs(t["due"] - t["at"] - 500) > 1]
    checks.check(not own, "none set while hidden but the test's own (%s)" % own)
    after = timeouts_since(page, shown_at)
    gaps = [round(b["due"] - a["due"], 1) for a, b in zip(after, after[1:])]
    checks.check(on_the_beat([t["due"] for t in after]),
                 "shown again: the ticks go on on one 40 ms beat (%s)" % gaps[:5])
    # Making up for missed ticks would set them due at once, one after another.
    delays = [round(t["due"] - t["at"], 1) for t in after]
    checks.check(all(d > 0 for d in delays), "no burst: every tick is set due later (%s)" % delays[:6])


def main():
    checks = Checks()
    with Browser() as browser:
        page = open_page(browser)
        run(checks, [rests_at_start, ticks_in_rhythm, stop_and_start, rest_and_wake], page)
        run(checks, [hidden_tab], browser, page)
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
