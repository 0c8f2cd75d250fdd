#include "windowthread.h"

namespace tavrin::win32 {

namespace {

constexpr UINT callTimeoutMs = 5000;

}  // namespace

HRESULT callOnWindowThread(HWND hwnd, HRESULT gone, const std::function<HRESULT()>& work)
{
    if (!IsWindow(hwnd))
        return gone;
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return work();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(hwnd, WM_RUNONWINDOWTHREAD, 0, reinterpret_cast<LPARAM>(&work), SMTO_NORMAL,
                             callTimeoutMs, &result))
        return gone;
    return HRESULT(result);
}

LRESULT runWindowThreadCall(LPARAM lParam)
{
    const auto& work = *reinterpret_cast<const std::function<HRESULT()>*>(lParam);
    return LRESULT(work());
}

}  // namespace tavrin::win32
