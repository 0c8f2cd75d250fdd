/*
 * Registers and creates a child window that fills itself with the face colour and relays its
 * buttons' WM_COMMAND to its own parent. registerClass() must run before create(), which looks the
 * class up by name.
 */
#include "panel.h"

#include "crackers.h"
#include "readermodel.h"
#include "widetext.h"

namespace tavrin::win32::panel {

namespace {

void OnCommand(HWND hwnd, int id, HWND control, UINT code)
{
    // Buttons notify their direct parent, which is this panel. Without the relay the form would
    // never hear of a click.
    FORWARD_WM_COMMAND(GetParent(hwnd), id, control, code, SendMessageW);
}

void OnPrintClient(HWND hwnd, HDC dc)
{
    // Themed buttons may ask their parent to draw the background behind them into their own DC;
    // the class brush does not answer that request.
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_PRINTCLIENT, OnPrintClient);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Windows takes a system colour here as its index plus one, so that index 0 differs from no
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
}

HWND create(HWND parent, int id, const Rect& geometry)
{
    // A control parent: the dialog manager looks for tab stops inside it.
    // Its title names the button bar for screen readers.
    return CreateWindowExW(WS_EX_CONTROLPARENT, className, widen(reader::buttonBarName).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, geometry.left, geometry.top, geometry.width,
                           geometry.height, parent, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr),
                           nullptr);
}

}  // namespace tavrin::win32::panel
