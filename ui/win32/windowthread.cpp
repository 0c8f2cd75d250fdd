#include "windowthread.h"

#include <atomic>
#include <map>
#include <mutex>

namespace tavrin::win32 {

namespace {

std::atomic<UINT> timeoutMs{5000};

// The mark of a window that takes calls, in its property list.
constexpr wchar_t takesCalls[] = L"tavrin.windowThreadCalls";

bool takesWindowThreadCalls(HWND hwnd)
{
    DWORD process = 0;
    return GetWindowThreadProcessId(hwnd, &process) && process == GetCurrentProcessId() &&
           GetPropW(hwnd, takesCalls) != nullptr;
}

// Calls sent and not yet taken by their window's thread, by a number that
// is never used twice: a message that arrives after its caller has given up
// finds nothing.
std::mutex pendingLock;
std::map<LPARAM, std::shared_ptr<WindowThreadCall>> pending;
LPARAM lastTicket = 0;

std::shared_ptr<WindowThreadCall> take(LPARAM ticket)
{
    const std::lock_guard<std::mutex> lock(pendingLock);
    const auto found = pending.find(ticket);
    if (found == pending.end())
        return nullptr;
    std::shared_ptr<WindowThreadCall> call = std::move(found->second);
    pending.erase(found);
    return call;
}

}  // namespace

void takeWindowThreadCalls(HWND hwnd) { SetPropW(hwnd, takesCalls, HANDLE(1)); }
void stopTakingWindowThreadCalls(HWND hwnd) { RemovePropW(hwnd, takesCalls); }

HRESULT runOnWindowThread(HWND hwnd, HRESULT gone, std::shared_ptr<WindowThreadCall> call)
{
    // The handle may have come to name another window since the caller got
    // it: a private message goes to none but ours.
    if (!takesWindowThreadCalls(hwnd))
        return gone;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return call->run();
    LPARAM ticket;
    {
        const std::lock_guard<std::mutex> lock(pendingLock);
        ticket = ++lastTicket;
        pending.emplace(ticket, call);
    }
    DWORD_PTR ignored = 0;
    const bool delivered =
        SendMessageTimeoutW(hwnd, WM_RUNONWINDOWTHREAD, 0, ticket, SMTO_NORMAL, timeoutMs, &ignored) != 0;
    // Not begun: it never will be. Begun and still running: the window's
    // thread holds the record until it is done.
    take(ticket);
    // A window that took the message without running the call (it came to
    // have the handle after the check) answers nothing.
    const std::optional<HRESULT> answer = delivered ? call->answer() : std::nullopt;
    return answer ? *answer : gone;
}

LRESULT runWindowThreadCall(LPARAM lParam)
{
    const std::shared_ptr<WindowThreadCall> call = take(lParam);
    if (!call)
        return LRESULT(E_ABORT);
    call->answered(call->run());
    return 0;
}

void setWindowThreadTimeoutMs(UINT ms) { timeoutMs = ms; }

}  // namespace tavrin::win32
