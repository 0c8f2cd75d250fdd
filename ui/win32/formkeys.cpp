/*
 * Turns key messages into strokes, asks keys::keyAction what each one means and carries out the
 * answer. handle looks up which control has the focus, while handleOnGrid always answers as the
 * grid; both pass the same enter_ and end in carryOut, whose false lets the message go on. attach
 * must come first, and after detach both refuse every message.
 */
#include "formkeys.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "crackers.h"
#include "drawgrid.h"

namespace tavrin::win32 {

namespace {

using keys::Key;
using keys::KeyAction;

// The high bit means down, which makes the SHORT negative. GetKeyState goes by the messages
// already taken from the queue, so it fits the key being handled.
bool held(int vk) { return GetKeyState(vk) < 0; }

Key keyOf(WPARAM vk)
{
    static constexpr std::pair<WPARAM, Key> named[] = {
        {VK_RETURN, Key::Enter}, {VK_SPACE, Key::Space},   {VK_ESCAPE, Key::Escape}, {VK_TAB, Key::Tab},
        {VK_LEFT, Key::Left},    {VK_RIGHT, Key::Right},   {VK_UP, Key::Up},         {VK_DOWN, Key::Down},
        {VK_PRIOR, Key::PageUp}, {VK_NEXT, Key::PageDown}, {VK_HOME, Key::Home},     {VK_END, Key::End},
    };
    for (const auto& [code, key] : named)
        if (code == vk)
            return key;
    return Key::Other;
}

// A key message in the shared vocabulary; false for any other message.
// Characters come as WM_CHAR, after TranslateMessage, with Ctrl already
// applied (Ctrl+Z types no letter).
bool strokeOf(const MSG& msg, keys::KeyStroke& stroke)
{
    switch (msg.message) {
    case WM_CHAR:
    case WM_SYSCHAR:
        stroke.key = Key::Character;
        stroke.character = char32_t(msg.wParam);
        stroke.alt = msg.message == WM_SYSCHAR;
        return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        stroke.key = keyOf(msg.wParam);
        stroke.ctrl = held(VK_CONTROL);
        stroke.shift = held(VK_SHIFT);
        stroke.alt = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP;
        stroke.meta = held(VK_LWIN) || held(VK_RWIN);
        stroke.release = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
        // Bit 30 says the key was already down. It is set on every release too, so releases are
        // ruled out first.
        stroke.repeat = !stroke.release && (msg.lParam & (LPARAM(1) << 30));
        return true;
    default: return false;
    }
}

}  // namespace

void FormKeys::attach(HWND form, const HWND (&buttons)[layout::buttonCount], DrawGrid& grid)
{
    form_ = form;
    std::copy(std::begin(buttons), std::end(buttons), buttons_);
    grid_ = &grid;
    grid.setKeys(this);
}

bool FormKeys::handle(const MSG& msg)
{
    // Messages for windows other than the form and its descendants are left alone.
    if (!form_ || (msg.hwnd != form_ && !IsChild(form_, msg.hwnd)))
        return false;
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU)
        showCues(UISF_HIDEACCEL);
    keys::KeyStroke stroke;
    return strokeOf(msg, stroke) && carryOut(keys::keyAction(focusedStop(), stroke, enter_));
}

bool FormKeys::handleOnGrid(const MSG& msg)
{
    keys::KeyStroke stroke;
    return form_ && strokeOf(msg, stroke) && carryOut(keys::keyAction(keys::field, stroke, enter_));
}

bool FormKeys::carryOut(const KeyAction& action)
{
    // Done before the action itself, so the button comes up even when the key is then passed on.
    if (action.unpushed != EnterKey::none)
        Button_SetState(buttons_[action.unpushed], FALSE);
    switch (action.kind) {
    case KeyAction::passOn: return false;
    case KeyAction::swallow: break;
    case KeyAction::click: click(action.target); break;
    case KeyAction::push: Button_SetState(buttons_[action.target], TRUE); break;
    case KeyAction::focus: focus(action.target == keys::field ? grid_->handle() : buttons_[action.target]); break;
    case KeyAction::fieldKey: grid_->key(action.gridKey, action.ctrl, action.shift); break;
    }
    return true;
}

int FormKeys::focusedStop() const
{
    const HWND focused = GetFocus();
    // Without the null test, no focus at all would match a grid whose window is gone.
    if (focused && focused == grid_->handle())
        return keys::field;
    const auto found = std::find(std::begin(buttons_), std::end(buttons_), focused);
    // The stop is the button's index: the third button gives 2.
    return found == std::end(buttons_) ? keys::noControl : int(found - std::begin(buttons_));
}

void FormKeys::focus(HWND target)
{
    SetFocus(target);
    showCues(UISF_HIDEFOCUS);
}

void FormKeys::showCues(WORD cues)
{
    // The form passes this up to its top-level window, which then updates its children.
    SendMessageW(form_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, cues), 0);
}

void FormKeys::click(int button)
{
    // The same notification a click with the mouse sends.
    const HWND control = buttons_[button];
    // Sent, not posted, so the command has run by the time carryOut returns.
    FORWARD_WM_COMMAND(GetParent(control), GetDlgCtrlID(control), control, BN_CLICKED, SendMessageW);
}

}  // namespace tavrin::win32
