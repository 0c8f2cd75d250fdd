#!/usr/bin/env python3
"""The animation's rhythm and rest, judged by the due times the page sets:
a script installed before the page's own gives it a clock and timeouts the
test drives (performance.now, setTimeout), logs every timeout, interval and
animation frame the page asks for, and fires each timeout when the test
says, on time or late. How busy the machine is changes nothing.

  web_rhythm_test.py PAGE.html"""

from webtest import *  # noqa: F403
from webtest import page_url, run

PERIOD = 40

# The page's clock stands still unless the test moves it; its timeouts fire
# only when the test moves the clock past them (lateness: fired that much
# after they were due, as a busy browser would). Its visibility is the
# test's too.
CLOCK = """(() => {
    let now = 0;
    let nextId = 1;
    const pending = new Map();
    const log = [];
    const failures = [];
    let hidden = false;
    performance.now = () => now;
    window.setTimeout = (fn, delay, ...args) => {
        const id = nextId++;
        const due = now + Math.max(0, Number(delay) || 0);
        pending.set(id, {fn, due, args});
        log.push({kind: 'timeout', at: now, due});
        return id;
    };
    window.clearTimeout = (id) => { pending.delete(id); };
    const setI = window.setInterval;
    window.setInterval = (...a) => { log.push({kind: 'interval', at: now}); return setI.apply(window, a); };
    const raf = window.requestAnimationFrame;
    window.requestAnimationFrame = (fn) => { log.push({kind: 'frame', at: now}); return raf.call(window, fn); };
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => hidden ? 'hidden' : 'visible'});
    const fire = (id, lateness) => {
        const timer = pending.get(id);
        pending.delete(id);
        now = Math.max(now, timer.due + lateness);
        log.push({kind: 'fire', at: now, due: timer.due});
        try {
            timer.fn(...timer.args);
        } catch (error) {
            failures.push(String(error));
        }
    };
    const earliest = () => {
        let first = null;
        for (const [id, timer] of pending)
            if (first === null || timer.due < pending.get(first).due)
                first = id;
        return first;
    };
    window.__clock = {
        log, failures,
        now: () => now,
        live: () => pending.size,
        // Fires the next timeout, that late; false when none is set.
        next(lateness) {
            const id = earliest();
            if (id === null)
                return false;
            fire(id, lateness || 0);
            return true;
        },
        // Moves the clock on, firing on time whatever falls due.
        advance(ms) {
            const end = now + ms;
            for (let id = earliest(); id !== null && pending.get(id).due <= end; id = earliest())
                fire(id, 0);
            now = end;
        },
        setHidden(value) {
            hidden = value;
            document.dispatchEvent(new Event('visibilitychange'));
        },
    };
})();"""


def clock(page, expression):
    return page.evaluate("window.__clock." + expression)


def timeouts_since(page, start):
    return [t for t in clock(page, "log") if t["kind"] == "timeout" and t["at"] >= start]


def click(page, button):
    """Clicks a button at the clock's time; the timeouts set meanwhile."""
    at = clock(page, "now()")
    page.evaluate("document.getElementById('%s').click()" % button)
    return at, timeouts_since(page, at)


def next_beat(start, now):
    """The first beat of a rhythm begun at start that lies after now."""
    return start + PERIOD * (int((now - start) // PERIOD) + 1)


def rests_at_start(checks, page):
    first = timeouts_since(page, 0)
    checks.check(len(first) == 1 and first[0]["due"] == first[0]["at"] + PERIOD,
                 "running from the start: one tick set, a full period on (%s)" % first)
    clock(page, "advance(%d)" % PERIOD)
    checks.check(clock(page, "live()") == 0, "the start field steps to itself: after its first tick, nothing set")
    clock(page, "advance(1000)")
    kinds = {t["kind"] for t in clock(page, "log")}
    frames = [t for t in clock(page, "log") if t["kind"] == "frame"]
    # Two frames at the start: the cells for readers wait until the first
    # picture shows.
    checks.check(kinds <= {"timeout", "fire", "frame"} and len(frames) <= 2 and clock(page, "live()") == 0,
                 "at rest: no interval ever, no animation frame but the two at the start, nothing set (%s, %d frames)"
                 % (kinds, len(frames)))


# How late each timeout fires, in ms: on time, a little, 12.8 ms (a loaded
# machine), just under a period, over two periods (beats skipped, no burst).
LATENESS = [0, 3, 12.8, 39, 0, 95, 0, 41, 7, 0, 80, 1]


def ticks_in_rhythm(checks, page):
    start, set_ = click(page, "btnZufall")
    checks.check(len(set_) == 1 and set_[0]["due"] == start + PERIOD, "Zufall wakes the rhythm: a tick 40 ms on")
    faults = []
    for lateness in LATENESS:
        live = clock(page, "live()")
        fired_at = clock(page, "now()")
        clock(page, "next(%s)" % lateness)
        now = clock(page, "now()")
        set_ = timeouts_since(page, now)
        want = next_beat(start, now)
        if live != 1 or len(set_) != 1 or abs(set_[0]["due"] - want) > 1e-6:
            faults.append("fired %s late at %.1f (after %.1f): %s set, due %s, not %s"
                          % (lateness, now, fired_at, len(set_), [round(t["due"], 1) for t in set_], want))
    checks.check(not faults, "each tick, however late it fires, sets the next on the 40 ms beat, one at a time, no "
                 "burst of those missed %s" % faults[:2])


def stop_and_start(checks, page):
    clock(page, "advance(13)")
    _, set_ = click(page, "btnStopp")
    checks.check(clock(page, "live()") == 0, "Stopp: nothing set")
    clock(page, "advance(500)")
    at, set_ = click(page, "btnStart")
    checks.check(len(set_) == 1 and set_[0]["due"] == at + PERIOD and clock(page, "live()") == 1,
                 "Start: the first tick a full period later (%s)" % set_)
    clock(page, "advance(17)")
    _, set_ = click(page, "btnStart")
    checks.check(not set_ and clock(page, "live()") == 1, "Start while running changes nothing")


def rest_and_wake(checks, page):
    click(page, "btnLeer")
    clock(page, "advance(%d)" % PERIOD)
    checks.check(clock(page, "live()") == 0, "an empty field rests after its next tick: nothing set")
    clock(page, "advance(333)")
    at, set_ = click(page, "btnZufall")
    checks.check(len(set_) == 1 and set_[0]["due"] == at + PERIOD, "Zufall wakes it: the next tick 40 ms later")


def hidden_tab(checks, page):
    start = clock(page, "now()")
    clock(page, "advance(%d)" % (3 * PERIOD + 5))
    clock(page, "setHidden(true)")
    hidden_at = clock(page, "now()")
    checks.check(clock(page, "live()") == 0, "hidden: nothing set")
    clock(page, "advance(500)")
    checks.check(not timeouts_since(page, hidden_at), "hidden for half a second: nothing set meanwhile")
    clock(page, "setHidden(false)")
    shown_at = clock(page, "now()")
    set_ = timeouts_since(page, shown_at)
    want = next_beat(start, shown_at)
    checks.check(len(set_) == 1 and set_[0]["due"] == want and want > shown_at,
                 "shown again: the next tick on the old beat, after the showing, no catch-up tick at once "
                 "(%s, want %s)" % ([t["due"] for t in set_], want))


def failing_tick(checks, page):
    """A tick whose drawing throws (as a script error would) leaves the
    rhythm alive: it goes on, and Start after Stopp revives it."""
    page.evaluate("""(() => {
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...a) {
            CanvasRenderingContext2D.prototype.putImageData = put;
            throw new Error('a planted failure in a tick');
        };
    })()""")
    clock(page, "next(0)")
    failed = clock(page, "failures")
    checks.check(failed and clock(page, "live()") == 1, "a tick that fails leaves the next tick set (%s)" % failed)
    clock(page, "advance(5)")
    click(page, "btnStopp")
    clock(page, "advance(5)")
    at, set_ = click(page, "btnStart")
    checks.check(len(set_) == 1 and set_[0]["due"] == at + PERIOD and clock(page, "live()") == 1,
                 "and Stopp, Start go on as ever (%s)" % set_)


def main():
    checks = Checks()
    with Browser() as browser:
        page = browser.open(page_url(), before_load=CLOCK)
        page.wait_for("document.documentElement.dataset.tavrin === 'running'")
        run(checks, [rests_at_start, ticks_in_rhythm, stop_and_start, rest_and_wake, hidden_tab, failing_tick], page)
    return checks.summary()


if __name__ == "__main__":
    raise SystemExit(main())
