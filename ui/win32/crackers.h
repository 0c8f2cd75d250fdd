// windowsx.h's message crackers, and those it lacks, in its own style.
#pragma once

#include <windows.h>
#include <windowsx.h>

// void OnCaptureChanged(HWND hwnd, HWND gaining)
#ifndef HANDLE_WM_CAPTURECHANGED
#define HANDLE_WM_CAPTURECHANGED(hwnd, wParam, lParam, fn) ((fn)((hwnd), (HWND)(lParam)), 0L)
#endif

// void OnPrintClient(HWND hwnd, HDC dc)
#ifndef HANDLE_WM_PRINTCLIENT
#define HANDLE_WM_PRINTCLIENT(hwnd, wParam, lParam, fn) ((fn)((hwnd), (HDC)(wParam)), 0L)
#endif

// MinGW-w64's version packs variables named x and y, not its arguments.
#undef FORWARD_WM_MOUSEWHEEL
#define FORWARD_WM_MOUSEWHEEL(hwnd, xPos, yPos, zDelta, fwKeys, fn) \
    (void)(fn)((hwnd), WM_MOUSEWHEEL, MAKEWPARAM((fwKeys), (zDelta)), MAKELPARAM((xPos), (yPos)))
