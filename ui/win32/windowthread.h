// Work done on the thread that owns a window. Assistive technology calls in
// from threads of its own, while the grid, its current cell and the field
// belong to the window's thread: such calls are carried over with a
// message. The work and its result live in a record that the caller and
// the window's thread own together, so that a caller that stops waiting
// leaves nothing of its own for the work to write into; work not yet begun
// by then is dropped.
#pragma once

#include <windows.h>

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
};

// call->run() on the window's thread, or gone when the window no longer
// exists or does not answer in time (a blocked window thread must not hang
// the caller).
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
    if (SUCCEEDED(hr))
        out = std::move(*call->result);
    return hr;
}

// The window procedure's answer to WM_RUNONWINDOWTHREAD.
LRESULT runWindowThreadCall(LPARAM lParam);

// How long a caller waits for the window's thread; tests shorten it.
UINT windowThreadTimeoutMs();
void setWindowThreadTimeoutMs(UINT ms);

}  // namespace tavrin::win32
