#include "umain.h"

#include <cmath>
#include <new>
#include <string>

#include "buttonfont.h"
#include "crackers.h"
#include "panel.h"
#include "readerobjects.h"
#include "widetext.h"
#include "wintypes.h"

namespace tavrin::win32 {

namespace {

// A dialog frame: caption and close box, no minimise or maximise box, no
// sizing border.
constexpr DWORD formStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD formExStyle = WS_EX_DLGMODALFRAME;

// The window menu keeps Move and Close, whatever else the system put in it.
void trimSystemMenu(HWND hwnd)
{
    const HMENU menu = GetSystemMenu(hwnd, FALSE);
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(menu, i);
        const bool separator = GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR;
        if (!separator && id != SC_MOVE && id != SC_CLOSE)
            DeleteMenu(menu, UINT(i), MF_BYPOSITION);
    }
    // One separator at most between what is left, none at the ends.
    const auto separatorAt = [menu](int at) {
        return at < 0 || at >= GetMenuItemCount(menu) || (GetMenuState(menu, UINT(at), MF_BYPOSITION) & MF_SEPARATOR);
    };
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
        if (separatorAt(i) && (separatorAt(i - 1) || separatorAt(i + 1)))
            DeleteMenu(menu, UINT(i), MF_BYPOSITION);
    }
}

RECT frameInsets(DWORD style, DWORD exStyle)
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return frame;
}

}  // namespace

Rect workAreaAt(Point point)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST), &monitor);
    return toRect(monitor.rcWork);
}

Rect clientPlacement(const Rect& workArea, DWORD style, DWORD exStyle)
{
    // Where the client area can lie with the frame still in the work area.
    const RECT frame = frameInsets(style, exStyle);
    const Rect available{workArea.left - frame.left, workArea.top - frame.top,
                         workArea.width - (frame.right - frame.left), workArea.height - (frame.bottom - frame.top)};
    return layout::fitClientRect({layout::clientTopLeft.x, layout::clientTopLeft.y, layout::clientSize.width,
                                  layout::clientSize.height},
                                 available);
}

void TfrmMain::registerClasses(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowObjectProc<TfrmMain>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The program's icon (resource 1), where it has one.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    panel::registerClass(instance);
    DrawGrid::registerClass(instance);
}

TfrmMain::TfrmMain() : Spielfeld(*this) {}

TfrmMain::~TfrmMain()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
    if (handlers_.ringsBuilt())
        FormClose();
    if (buttonFont_)
        DeleteObject(buttonFont_);
}

void TfrmMain::create()
{
    const Rect client = clientPlacement(workAreaAt(layout::clientTopLeft), formStyle, formExStyle);
    RECT frame = toRECT(client);
    AdjustWindowRectEx(&frame, formStyle, FALSE, formExStyle);
    const std::wstring caption = widen(layout::formCaption);
    // A window that cannot be made is a heap or a desktop heap run out.
    if (!CreateWindowExW(formExStyle, className, caption.c_str(), formStyle, frame.left, frame.top,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         GetModuleHandleW(nullptr), this))
        throw std::bad_alloc();
    trimSystemMenu(hwnd_);
    // Access letters and focus rectangles show as the system's setting and
    // the last input say, and from the first Alt or Tab on.
    SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
}

bool TfrmMain::preTranslateMessage(MSG& msg)
{
    if (!hwnd_)
        return false;
    return keys_.handle(msg) || IsDialogMessageW(hwnd_, &msg);
}

LRESULT TfrmMain::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(hwnd, WM_CREATE, OnCreate);
        HANDLE_MSG(hwnd, WM_DESTROY, OnDestroy);
        HANDLE_MSG(hwnd, WM_NCDESTROY, OnNCDestroy);
        HANDLE_MSG(hwnd, WM_CLOSE, OnClose);
        HANDLE_MSG(hwnd, WM_ENDSESSION, OnEndSession);
        HANDLE_MSG(hwnd, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_TIMER, OnTimer);
        HANDLE_MSG(hwnd, WM_MOUSEWHEEL, OnMouseWheel);
        HANDLE_MSG(hwnd, WM_PRINTCLIENT, OnPrintClient);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// ---- lifecycle

BOOL TfrmMain::OnCreate(HWND hwnd, LPCREATESTRUCTW)
{
    // The timer ticks from the moment the components are built.
    enableAnimation();
    try {
        FormCreate();
        if (createControls(hwnd))
            return TRUE;
    } catch (const std::bad_alloc&) {
    }
    // Whatever was built goes, the timer first.
    FormClose();
    outOfMemory_ = true;
    return FALSE;
}

bool TfrmMain::createControls(HWND hwnd)
{
    buttonFont_ = createButtonFont();
    pnlBottom = panel::create(hwnd, panelId, layout::panel);
    if (!pnlBottom)
        return false;
    for (int i = 0; i < layout::buttonCount; ++i) {
        const layout::Button& entry = layout::buttons[i];
        const std::wstring caption = widen(entry.caption);
        const Rect& g = entry.geometry;
        buttons[i] = CreateWindowExW(0, L"BUTTON", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                     g.left, g.top, g.width, g.height, pnlBottom,
                                     reinterpret_cast<HMENU>(INT_PTR(firstButtonId + i)), GetModuleHandleW(nullptr),
                                     nullptr);
        if (!buttons[i])
            return false;
        SetWindowFont(buttons[i], buttonFont_, FALSE);
    }
    // Creating the grid reports its current cell as selected.
    if (!Spielfeld.create(hwnd, gridId, layout::grid))
        return false;
    keys_.attach(hwnd, buttons, Spielfeld);
    annotations_.attach(buttons);
    annotations_.describe(animationEnabled());
    focusWhenInactive_ = buttons[layout::btnNext];
    return true;
}

void TfrmMain::closeForm(HWND hwnd)
{
    FormClose();
    DestroyWindow(hwnd);
}

void TfrmMain::OnClose(HWND hwnd) { closeForm(hwnd); }

void TfrmMain::OnEndSession(HWND hwnd, BOOL ending)
{
    if (ending)
        closeForm(hwnd);
}

void TfrmMain::OnDestroy(HWND)
{
    keys_.detach();
    annotations_.detach();
    // A window that failed to come up leaves the message box its loop.
    if (!outOfMemory_)
        PostQuitMessage(0);
}

void TfrmMain::OnNCDestroy(HWND hwnd)
{
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    clock_.stop();  // the timer went with the window
}

void TfrmMain::OnActivate(HWND hwnd, UINT state, HWND, BOOL minimized)
{
    // The focus comes back to the control that had it.
    if (state == WA_INACTIVE) {
        const HWND focused = GetFocus();
        if (focused && IsChild(hwnd, focused))
            focusWhenInactive_ = focused;
    } else if (!minimized) {
        SetFocus(focusWhenInactive_ ? focusWhenInactive_ : hwnd);
    }
}

// ---- events

void TfrmMain::OnCommand(HWND, int id, HWND, UINT code)
{
    const int button = id - firstButtonId;
    if (code == BN_CLICKED && button >= 0 && button < layout::buttonCount) {
        handlers_.buttonClick(button);
        tellCommandDone(button);
    }
}


// After a command, however it was given (mouse, Enter, access letter);
// never on a tick: the buttons describe the animation's state, and UI
// Automation's clients are told what the command did.
void TfrmMain::tellCommandDone(int button)
{
    annotations_.describe(animationEnabled());
    Spielfeld.readers().commandDone(reader::commandDone(button, animationEnabled()));
}

void TfrmMain::OnTimer(HWND hwnd, UINT id)
{
    if (id != tmrAnimation)
        return;
    // A Windows timer comes again and again: one timeout is all it is here.
    KillTimer(hwnd, tmrAnimation);
    clock_.timeoutElapsed();
}

void TfrmMain::OnMouseWheel(HWND, int x, int y, int delta, UINT keys)
{
    // Windows may send the wheel to the focused button while the pointer is
    // over the grid: it turns the grid.
    if (Spielfeld.underPoint(x, y))
        FORWARD_WM_MOUSEWHEEL(Spielfeld.handle(), x, y, delta, keys, SendMessageW);
}

void TfrmMain::OnPrintClient(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
}

// ---- the timer

double TfrmMain::now() const
{
    static const double countsPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) / countsPerMs;
}

void TfrmMain::setTimeout(double delayMs)
{
    if (hwnd_)
        SetTimer(hwnd_, tmrAnimation, UINT(std::ceil(delayMs)), nullptr);
}

void TfrmMain::cancelTimeout()
{
    if (hwnd_)
        KillTimer(hwnd_, tmrAnimation);
}

}  // namespace tavrin::win32
