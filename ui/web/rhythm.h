// The animation's 40 ms rhythm in a page: one timeout at a time, each due a
// whole period after the last one was due, so the ticks keep their rhythm
// however late a timeout fires. Stopped, nothing is set; in a hidden tab
// nothing is set either, and when it is shown again the ticks go on in
// their rhythm from the next one due, with no burst of those missed.
#pragma once

#include <functional>

namespace tavrin::web {

class Rhythm {
public:
    explicit Rhythm(double periodMs);
    Rhythm(const Rhythm&) = delete;
    Rhythm& operator=(const Rhythm&) = delete;
    ~Rhythm();

    void onTick(std::function<void()> tick) { tick_ = std::move(tick); }
    // The first tick a full period from now; while running, changes nothing.
    void start();
    void stop();
    bool running() const { return running_; }

private:
    static void fire(void* self);
    static int visibilityChanged(int, const void* event, void* self);
    void schedule();
    void skipMissed(double now);

    double period_;
    std::function<void()> tick_;
    bool running_ = false;
    bool hidden_ = false;
    double due_ = 0;
    long timeout_ = 0;
};

}  // namespace tavrin::web
