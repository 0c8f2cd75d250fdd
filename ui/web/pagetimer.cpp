/*
 * Lends the shared clock the browser's time and timeouts and passes on the page's visibility:
 * setTimeout asks the browser for one call, and fire hands that call back to the clock.
 */
#include "pagetimer.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <utility>

namespace tavrin::web {

namespace {

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* clock)
{
    static_cast<AnimationClock*>(clock)->setHidden(event->hidden);
    return EM_FALSE;
}

}  // namespace

PageTimer::PageTimer(double periodMs, std::function<void()> tick) : clock_(*this, periodMs, std::move(tick))
{
    // The callback reports only changes, so a page opened in a hidden tab has to be asked first.
    EmscriptenVisibilityChangeEvent state;
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS)
        clock_.setHidden(state.hidden);
    emscripten_set_visibilitychange_callback(&clock_, EM_FALSE, visibilityChanged);
}

PageTimer::~PageTimer()
{
    clock_.stop();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

double PageTimer::now() const { return emscripten_get_now(); }

void PageTimer::setTimeout(double delayMs) { timeout_ = emscripten_set_timeout(&PageTimer::fire, delayMs, this); }

void PageTimer::cancelTimeout()
{
    emscripten_clear_timeout(timeout_);
    timeout_ = 0;
}

void PageTimer::fire(void* self)
{
    auto& timer = *static_cast<PageTimer*>(self);
    // Forgotten before the clock is told: a timeout set during that call keeps its id.
    timer.timeout_ = 0;
    timer.clock_.timeoutElapsed();
}

}  // namespace tavrin::web
