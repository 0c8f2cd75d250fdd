// The animation's clock in a page: the shared AnimationClock over the
// browser's timeouts, one at a time, told when the page goes out of sight
// (a hidden tab sets nothing) and comes back.
#pragma once

#include <functional>

#include "animationclock.h"

namespace tavrin::web {

class PageTimer final : private AnimationTimer {
public:
    PageTimer(double periodMs, std::function<void()> tick);
    PageTimer(const PageTimer&) = delete;
    PageTimer& operator=(const PageTimer&) = delete;
    ~PageTimer();

    AnimationClock& clock() { return clock_; }
    const AnimationClock& clock() const { return clock_; }

private:
    // AnimationTimer
    double now() const override;
    void setTimeout(double delayMs) override;
    void cancelTimeout() override;

    static void fire(void* self);

    long timeout_ = 0;
    AnimationClock clock_;
};

}  // namespace tavrin::web
