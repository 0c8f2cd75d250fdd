// What a key does in the main window, the same on every platform: access
// letters first, wherever the focus is; then Tab; then what the focused
// control does with it (a button of the bar, the field, or neither). A front
// end turns its toolkit's key event into a KeyStroke, asks keyAction and
// carries out the answer, nothing else. Alt and the Windows or Command key
// belong to the platform (window menu, Alt+F4, the browser's Back): a key
// pressed with them passes on, unless it types an access letter. A page
// shares the keyboard with its browser (Host::browser): see there.
#pragma once

#include "enterkey.h"
#include "formlayout.h"
#include "gridcursor.h"

namespace tavrin::keys {

enum class Key {
    Character,  // a key that types a character (KeyStroke::character)
    Enter,      // Return or the keypad's Enter
    Space,
    Escape,
    Tab,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Home,
    End,
    Other,  // any other key, Alt and Shift by themselves included
};

struct KeyStroke {
    Key key = Key::Other;
    char32_t character = 0;  // Key::Character: what it types, in its case
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;      // the Windows or Command key
    bool repeat = false;    // sent again while the key is held down
    bool release = false;   // the key came up; otherwise it went down
};

// The focused control: a button's place in the bar (layout::btnNext to
// btnZufall), the field, or none of them (the window itself).
constexpr int field = layout::gridTabStop;
constexpr int noControl = -1;

struct KeyAction {
    enum Kind {
        passOn,    // the platform's own handling: a push button's Space, Alt+F4, ...
        swallow,   // nothing happens, and the platform does nothing either
        click,     // click button `target`
        push,      // Enter went down on button `target`: shown pushed, clicked on release
        focus,     // move the focus to tab stop `target` (a button's place or field)
        fieldKey,  // the field moves its current cell: gridKey, with ctrl and shift
    };
    Kind kind = passOn;
    int target = noControl;
    grid::Key gridKey = grid::Key::Left;
    bool ctrl = false;
    bool shift = false;
    // Enter came up: the button it had pushed (shown up again), or none.
    int unpushed = EnterKey::none;
};

// Where the window lives, and so what its surroundings do with the keys it
// leaves them.
enum class Host {
    // A window of its own on the desktop: Tab walks its tab stops round and
    // round, and what it does not want of Esc and Enter is swallowed.
    desktop,
    // A page in a browser, which walks the same tab stops itself on Tab
    // and leaves the page at its ends, as a reader's user needs (no
    // keyboard trap); Esc is the browser's (stop loading, leave full
    // screen); and with no control of the page focused, every key but an
    // access letter is the browser's.
    browser,
};

// enter keeps Enter's push from its press to its release; a front end
// that sees the pushed button lose the focus tells it (focusLost). An
// answer that passes the key on changes nothing (but Enter's release
// always ends its push): asked again about the same key, as a key handed
// on to a control may be, it answers the same.
KeyAction keyAction(int focused, const KeyStroke& stroke, EnterKey& enter, Host host = Host::desktop);

}  // namespace tavrin::keys
