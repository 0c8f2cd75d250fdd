#include "rhythm.h"

#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace tavrin::web {

Rhythm::Rhythm(double periodMs) : period_(periodMs)
{
    EmscriptenVisibilityChangeEvent state;
    if (emscripten_get_visibility_status(&state) == EMSCRIPTEN_RESULT_SUCCESS)
        hidden_ = state.hidden;
    emscripten_set_visibilitychange_callback(this, EM_FALSE, [](int type, const EmscriptenVisibilityChangeEvent* e,
                                                                void* self) -> EM_BOOL {
        return visibilityChanged(type, e, self);
    });
}

Rhythm::~Rhythm()
{
    stop();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
}

void Rhythm::start()
{
    if (running_)
        return;
    running_ = true;
    due_ = emscripten_get_now() + period_;
    schedule();
}

void Rhythm::stop()
{
    running_ = false;
    if (timeout_)
        emscripten_clear_timeout(timeout_);
    timeout_ = 0;
}

void Rhythm::schedule()
{
    if (!running_ || hidden_ || timeout_)
        return;
    timeout_ = emscripten_set_timeout(&Rhythm::fire, std::max(0.0, due_ - emscripten_get_now()), this);
}

void Rhythm::skipMissed(double now)
{
    if (due_ <= now)
        due_ += std::floor((now - due_) / period_ + 1) * period_;
}

void Rhythm::fire(void* self)
{
    auto& rhythm = *static_cast<Rhythm*>(self);
    rhythm.timeout_ = 0;
    // The next one is set before this one runs: a tick that fails (no
    // memory, a script error) cannot leave the rhythm running with nothing
    // set, which Start could not revive. A tick that stops the rhythm (a
    // field at rest, Stopp) clears it again.
    rhythm.due_ += rhythm.period_;
    rhythm.skipMissed(emscripten_get_now());
    rhythm.schedule();
    if (rhythm.tick_)
        rhythm.tick_();
}

int Rhythm::visibilityChanged(int, const void* event, void* self)
{
    auto& rhythm = *static_cast<Rhythm*>(self);
    rhythm.hidden_ = static_cast<const EmscriptenVisibilityChangeEvent*>(event)->hidden;
    if (rhythm.hidden_) {
        if (rhythm.timeout_)
            emscripten_clear_timeout(rhythm.timeout_);
        rhythm.timeout_ = 0;
        return EM_FALSE;
    }
    if (rhythm.running_) {
        rhythm.skipMissed(emscripten_get_now());
        rhythm.schedule();
    }
    return EM_FALSE;
}

}  // namespace tavrin::web
