// Work done on the thread that owns a window. Assistive technology calls in
// from threads of its own, while the grid, its current cell and the field
// belong to the UI thread: such calls are carried over with a message.
#pragma once

#include <windows.h>

#include <functional>

namespace tavrin::win32 {

// Private to the window classes that answer it with runWindowThreadCall.
constexpr UINT WM_RUNONWINDOWTHREAD = WM_USER + 0x100;

// work's result, from the window's own thread; gone when the window no
// longer exists or does not answer within a few seconds (a blocked UI
// thread must not hang the caller).
HRESULT callOnWindowThread(HWND hwnd, HRESULT gone, const std::function<HRESULT()>& work);

// The window procedure's answer to WM_RUNONWINDOWTHREAD.
LRESULT runWindowThreadCall(LPARAM lParam);

}  // namespace tavrin::win32
