// The keys the main window handles itself, taken out of the message loop
// before the dialog manager sees them: Enter clicks the focused button when
// released (never a default button on key-down), Esc does nothing, Tab and
// the arrow keys move the focus in the window's own order, and the access
// letters click their buttons wherever the focus is, without moving it.
#pragma once

#include <windows.h>

#include "enterkey.h"
#include "formlayout.h"

namespace tavrin::win32 {

class FormKeys {
public:
    // The windows it serves, once they exist.
    void attach(HWND form, const HWND (&buttons)[layout::buttonCount], HWND grid);
    void detach() { form_ = nullptr; }

    // True when msg is done with and goes no further.
    bool handle(const MSG& msg);

private:
    bool keyDown(const MSG& msg);
    bool keyUp(const MSG& msg);
    bool accessLetter(const MSG& msg);
    int buttonIndex(HWND hwnd) const;
    int focusedTabStop() const;
    void focus(HWND target);
    void showCues(WORD cues);
    void click(int button);

    HWND form_ = nullptr;
    HWND buttons_[layout::buttonCount] = {};
    HWND grid_ = nullptr;
    EnterKey enter_;
};

}  // namespace tavrin::win32
