// The animation's clock, the same on every platform: whether it runs
// (Start, Stopp), whether it rests (its field steps to itself), and when the
// next tick is due. Each tick is due a whole period after the last one was
// due, so the ticks keep their rhythm however late one comes; ticks missed
// altogether (a busy machine, a page out of sight) are skipped, never made
// up in a burst. It keeps one timeout at a time, set through the front
// end's AnimationTimer, and none while stopped, resting or hidden.
#pragma once

#include <functional>

namespace tavrin {

class AnimationTimer {
public:
    // Milliseconds on a steady clock.
    virtual double now() const = 0;
    // Calls AnimationClock::timeoutElapsed once, delayMs (>= 0) from now or
    // a little later, never earlier. Only called with no timeout set.
    virtual void setTimeout(double delayMs) = 0;
    // The timeout set will not come. Only called with one set.
    virtual void cancelTimeout() = 0;

protected:
    ~AnimationTimer() = default;
};

class AnimationClock {
public:
    AnimationClock(AnimationTimer& timer, double periodMs, std::function<void()> tick);
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // Started and not stopped since, resting or not.
    bool running() const { return running_; }
    bool resting() const { return resting_; }
    bool timeoutSet() const { return timeoutSet_; }
    // When the next tick is due, on the timer's clock (while running).
    double due() const { return due_; }

    // Stopped: the first tick a full period from now. Running: nothing, the
    // ticks keep their rhythm.
    void start();
    // No tick until the next start; not resting any more.
    void stop();
    // While running: no tick until wake.
    void rest();
    // Resting: the next tick a full period from now, then every period.
    void wake();
    // Out of sight (a hidden page): no timeout set. In sight again: on from
    // the next tick due in the rhythm.
    void setHidden(bool hidden);

    // The front end's timeout came: the next one set, then one tick.
    void timeoutElapsed();

private:
    void setTimeout(double delayMs);
    void cancelTimeout();
    void scheduleNextDue();
    bool ticking() const { return running_ && !resting_ && !hidden_; }

    AnimationTimer& timer_;
    const double period_;
    std::function<void()> tick_;
    bool running_ = false;
    bool resting_ = false;
    bool hidden_ = false;
    bool timeoutSet_ = false;
    double due_ = 0;
};

}  // namespace tavrin
