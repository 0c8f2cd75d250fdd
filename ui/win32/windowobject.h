// A window procedure for classes whose windows each belong to one C++
// object: the object comes as the creation parameter, is kept in the
// window's GWLP_USERDATA from WM_NCCREATE on, and handles every message.
#pragma once

#include <windows.h>

namespace tavrin::win32 {

// Window needs `HWND hwnd_` and `LRESULT handleMessage(HWND, UINT, WPARAM,
// LPARAM)`, reachable from here (a friend declaration will do).
template <typename Window>
LRESULT CALLBACK windowObjectProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<LPCREATESTRUCTW>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    return self ? self->handleMessage(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tavrin::win32
