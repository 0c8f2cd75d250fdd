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

// work(result) on the window's thread; out gets the result only when the
// work succeeded in time. work must hold what it uses by value.
template <typename Result, typename Work>
HRESULT callOnWindowThread(HWND hwnd, HRESULT gone, Work work, Result& out)
{
    class Call final : public WindowThreadCall {
    public:
        explicit Call(Work w) : work_(std::move(w)) {}
        HRESULT run() override { return work_(result); }
        Result result{};

    private:
        Work work_;
    };
    const auto call = std::make_shared<Call>(std::move(work));
    const HRESULT hr = runOnWindowThread(hwnd, gone, call);
    if (SUCCEEDED(hr))
        out = std::move(call->result);
    return hr;
}

// The window procedure's answer to WM_RUNONWINDOWTHREAD.
LRESULT runWindowThreadCall(LPARAM lParam);

// How long a caller waits for the window's thread; tests shorten it.
UINT windowThreadTimeoutMs();
void setWindowThreadTimeoutMs(UINT ms);

}  // namespace tavrin::win32
