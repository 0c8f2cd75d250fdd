#include "animationclock.h"

#include <cmath>
#include <utility>

namespace tavrin {

AnimationClock::AnimationClock(AnimationTimer& timer, double periodMs, std::function<void()> tick)
    : timer_(timer), period_(periodMs), tick_(std::move(tick))
{
}

void AnimationClock::start()
{
    if (running_)
        return;
    running_ = true;
    resting_ = false;
    due_ = timer_.now() + period_;
    if (!hidden_)
        setTimeout(period_);
}

void AnimationClock::stop()
{
    running_ = false;
    resting_ = false;
    cancelTimeout();
}

void AnimationClock::rest()
{
    if (!running_ || resting_)
        return;
    resting_ = true;
    cancelTimeout();
}

void AnimationClock::wake()
{
    if (!running_ || !resting_)
        return;
    resting_ = false;
    due_ = timer_.now() + period_;
    if (!hidden_)
        setTimeout(period_);
}

void AnimationClock::setHidden(bool hidden)
{
    if (hidden == hidden_)
        return;
    hidden_ = hidden;
    if (hidden_)
        cancelTimeout();
    else if (ticking())
        scheduleNextDue();
}

void AnimationClock::timeoutElapsed()
{
    // A timeout cancelled too late to keep it from coming ticks nothing.
    if (!timeoutSet_)
        return;
    timeoutSet_ = false;
    // The next tick is set before this one runs: a tick that fails (out of
    // memory, a script error in a page) cannot leave the clock running with
    // nothing set, which Start could not revive. A tick that stops the
    // clock or puts it to rest cancels it again.
    if (ticking()) {
        due_ += period_;
        scheduleNextDue();
    }
    if (tick_)
        tick_();
}

void AnimationClock::scheduleNextDue()
{
    const double now = timer_.now();
    // The ticks missed are skipped: the next one due after now.
    if (due_ <= now)
        due_ += std::floor((now - due_) / period_ + 1) * period_;
    setTimeout(due_ - now);
}

void AnimationClock::setTimeout(double delayMs)
{
    if (timeoutSet_)
        timer_.cancelTimeout();
    timer_.setTimeout(delayMs);
    timeoutSet_ = true;
}

void AnimationClock::cancelTimeout()
{
    if (!timeoutSet_)
        return;
    timeoutSet_ = false;
    timer_.cancelTimeout();
}

}  // namespace tavrin
