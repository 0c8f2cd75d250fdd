#include "windowthread.h"

#include <atomic>
#include <map>
#include <mutex>

namespace tavrin::win32 {

namespace {

std::atomic<UINT> timeoutMs{5000};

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

HRESULT runOnWindowThread(HWND hwnd, HRESULT gone, std::shared_ptr<WindowThreadCall> call)
{
    if (!IsWindow(hwnd))
        return gone;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return call->run();
    LPARAM ticket;
    {
        const std::lock_guard<std::mutex> lock(pendingLock);
        ticket = ++lastTicket;
        pending.emplace(ticket, std::move(call));
    }
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutW(hwnd, WM_RUNONWINDOWTHREAD, 0, ticket, SMTO_NORMAL, timeoutMs, &result) != 0;
    // Not begun: it never will be. Begun and still running: the window's
    // thread holds the record until it is done.
    take(ticket);
    return answered ? HRESULT(result) : gone;
}

LRESULT runWindowThreadCall(LPARAM lParam)
{
    const std::shared_ptr<WindowThreadCall> call = take(lParam);
    return call ? LRESULT(call->run()) : LRESULT(E_ABORT);
}

UINT windowThreadTimeoutMs() { return timeoutMs; }
void setWindowThreadTimeoutMs(UINT ms) { timeoutMs = ms; }

}  // namespace tavrin::win32
