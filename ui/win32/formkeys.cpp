#include "formkeys.h"

#include <algorithm>
#include <iterator>

#include "crackers.h"

namespace tavrin::win32 {

namespace {

bool autoRepeat(const MSG& msg) { return msg.lParam & (LPARAM(1) << 30); }

}  // namespace

void FormKeys::attach(HWND form, const HWND (&buttons)[layout::buttonCount], HWND grid)
{
    form_ = form;
    std::copy(std::begin(buttons), std::end(buttons), buttons_);
    grid_ = grid;
}

bool FormKeys::handle(const MSG& msg)
{
    if (!form_ || (msg.hwnd != form_ && !IsChild(form_, msg.hwnd)))
        return false;
    switch (msg.message) {
    case WM_KEYDOWN: return keyDown(msg);
    case WM_KEYUP: return keyUp(msg);
    case WM_SYSKEYDOWN:
        if (msg.wParam == VK_MENU)
            showCues(UISF_HIDEACCEL);
        return false;
    case WM_CHAR:
    case WM_SYSCHAR: return accessLetter(msg);
    default: return false;
    }
}

bool FormKeys::keyDown(const MSG& msg)
{
    const int button = buttonIndex(msg.hwnd);
    switch (msg.wParam) {
    case VK_RETURN:
        // Down only pushes the button; the release clicks it.
        if (button >= 0 && !autoRepeat(msg)) {
            enter_.pressed(button, false);
            Button_SetState(msg.hwnd, TRUE);
        }
        return true;
    case VK_ESCAPE: return true;
    case VK_TAB: {
        const int stop = focusedTabStop();
        const int next = stop < 0 ? 0 : layout::nextTabStop(stop, GetKeyState(VK_SHIFT) < 0);
        focus(next == layout::gridTabStop ? grid_ : buttons_[next]);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // The grid takes its own arrows; on a button they stay in the bar.
        if (button < 0)
            return false;
        const int step = msg.wParam == VK_LEFT || msg.wParam == VK_UP ? -1 : 1;
        focus(buttons_[layout::neighbourButton(button, step)]);
        return true;
    }
    default: return false;
    }
}

bool FormKeys::keyUp(const MSG& msg)
{
    switch (msg.wParam) {
    case VK_RETURN: {
        const int pushed = enter_.pushed();
        const int clicked = enter_.released(buttonIndex(GetFocus()), false);
        if (pushed != EnterKey::none)
            Button_SetState(buttons_[pushed], FALSE);
        if (clicked != EnterKey::none)
            click(clicked);
        return true;
    }
    case VK_ESCAPE: return true;
    default: return false;
    }
}

bool FormKeys::accessLetter(const MSG& msg)
{
    const int button = layout::buttonForLetter(char32_t(msg.wParam));
    if (button < 0)
        return false;
    click(button);
    return true;
}

int FormKeys::buttonIndex(HWND hwnd) const
{
    const auto found = std::find(std::begin(buttons_), std::end(buttons_), hwnd);
    return found == std::end(buttons_) ? -1 : int(found - std::begin(buttons_));
}

int FormKeys::focusedTabStop() const
{
    const HWND focused = GetFocus();
    if (focused && focused == grid_)
        return layout::gridTabStop;
    return buttonIndex(focused);
}

void FormKeys::focus(HWND target)
{
    SetFocus(target);
    showCues(UISF_HIDEFOCUS);
}

void FormKeys::showCues(WORD cues)
{
    SendMessageW(form_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, cues), 0);
}

void FormKeys::click(int button)
{
    // The same notification a click with the mouse sends.
    const HWND control = buttons_[button];
    FORWARD_WM_COMMAND(GetParent(control), GetDlgCtrlID(control), control, BN_CLICKED, SendMessageW);
}

}  // namespace tavrin::win32
