// The window's keys, taken out of the message loop before the dialog
// manager sees them: each key message turned into the shared vocabulary,
// the keyboard rule asked (keys::keyAction), and its answer carried out.
// Windows' own part: the keyboard cues shown from the first Alt or
// keyboard focus move on.
#pragma once

#include <windows.h>

#include "enterkey.h"
#include "formlayout.h"
#include "keyaction.h"

namespace tavrin::win32 {

class DrawGrid;

class FormKeys {
public:
    // The windows it serves, once they exist.
    void attach(HWND form, const HWND (&buttons)[layout::buttonCount], DrawGrid& grid);
    void detach() { form_ = nullptr; }

    // True when msg is done with and goes no further.
    bool handle(const MSG& msg);
    // A key message sent to the grid's window itself, past the message
    // loop: answered as on the focused grid.
    bool handleOnGrid(const MSG& msg);

private:
    bool carryOut(const keys::KeyAction& action);
    int focusedStop() const;
    void focus(HWND target);
    void showCues(WORD cues);
    void click(int button);

    HWND form_ = nullptr;
    HWND buttons_[layout::buttonCount] = {};
    DrawGrid* grid_ = nullptr;
    EnterKey enter_;
};

}  // namespace tavrin::win32
