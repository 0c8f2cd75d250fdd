// Work done on the thread that owns a window. Assistive technology calls in
// from threads of its own, while the grid, its current cell and the field
// belong to the window's thread: such calls are carried over with a
// message. The work and its result live in a record that the caller and
// the window's thread own together, so that a caller that stops waiting
// leaves nothing of its own for the work to write into; work not yet begun
// by then is dropped.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace tavrin::win32 {

// Private to the window classes that answer it with runWindowThreadCall.
constexpr UINT WM_RUNONWINDOWTHREAD = WM_USER + 0x100;

class WindowThreadCall {
public:
    virtual ~WindowThreadCall() = default;
    virtual HRESULT run() = 0;

    // Set by runWindowThreadCall once run() has returned: the window that
    // answered is one that takes these calls, not a window that came to
    // have the same handle, whose DefWindowProc answers a message it does
    // not know with 0 (S_OK).
    std::optional<HRESULT> answer() const
    {
        return ran_.load(std::memory_order_acquire) ? std::optional(answer_) : std::nullopt;
    }
    void answered(HRESULT hr)
    {
        answer_ = hr;
        ran_.store(true, std::memory_order_release);
    }

private:
    HRESULT answer_ = E_FAIL;
    std::atomic<bool> ran_{false};
};

// A window that answers WM_RUNONWINDOWTHREAD says so from its creation to
// its WM_NCDESTROY; no other window is ever sent the message.
void takeWindowThreadCalls(HWND hwnd);
void stopTakingWindowThreadCalls(HWND hwnd);

// call->run() on the window's thread, or gone when the window no longer
// exists, is not one that takes these calls, or does not answer in time (a
// blocked window thread must not hang the caller).
HRESULT runOnWindowThread(HWND hwnd, HRESULT gone, std::shared_ptr<WindowThreadCall> call);

// work() on the window's thread: out gets what it returns, when it returns
// something in time; gone when it returns nothing. work must hold what it
// uses by value.
template <typename Result, typename Work>
HRESULT callOnWindowThread(HWND hwnd, HRESULT gone, Work work, Result& out)
{
    class Call final : public WindowThreadCall {
    public:
        Call(Work w, HRESULT gone) : work_(std::move(w)), gone_(gone) {}
        HRESULT run() override
        {
            result = work_();
            return result ? S_OK : gone_;
        }
        std::optional<Result> result;

    private:
        Work work_;
        HRESULT gone_;
    };
    const auto call = std::make_shared<Call>(std::move(work), gone);
    const HRESULT hr = runOnWindowThread(hwnd, gone, call);
    if (FAILED(hr))
        return hr;
    if (!call->result)
        return gone;
    out = std::move(*call->result);
    return hr;
}

// The window procedure's answer to WM_RUNONWINDOWTHREAD.
LRESULT runWindowThreadCall(LPARAM lParam);

// How long a caller waits for the window's thread; tests shorten it.
void setWindowThreadTimeoutMs(UINT ms);

}  // namespace tavrin::win32
