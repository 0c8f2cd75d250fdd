#include "keyaction.h"

namespace tavrin::keys {

namespace {

KeyAction act(KeyAction::Kind kind, int target = noControl)
{
    KeyAction action;
    action.kind = kind;
    action.target = target;
    return action;
}

bool isButton(int focused) { return focused >= 0 && focused < layout::buttonCount; }

bool isGridKey(Key key, grid::Key& gridKey)
{
    switch (key) {
    case Key::Left: gridKey = grid::Key::Left; return true;
    case Key::Right: gridKey = grid::Key::Right; return true;
    case Key::Up: gridKey = grid::Key::Up; return true;
    case Key::Down: gridKey = grid::Key::Down; return true;
    case Key::PageUp: gridKey = grid::Key::PageUp; return true;
    case Key::PageDown: gridKey = grid::Key::PageDown; return true;
    case Key::Home: gridKey = grid::Key::Home; return true;
    case Key::End: gridKey = grid::Key::End; return true;
    default: return false;
    }
}

bool isArrow(Key key) { return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down; }

// Enter clicks a button when it comes up, as native buttons do with Space;
// going down it only pushes the button. On the field it does nothing.
KeyAction enterAction(int focused, const KeyStroke& stroke, EnterKey& enter)
{
    if (!stroke.release) {
        if (isButton(focused) && !stroke.repeat) {
            enter.pressed(focused, false);
            return act(KeyAction::push, focused);
        }
        return act(KeyAction::swallow);
    }
    KeyAction action = act(KeyAction::swallow);
    if (!stroke.repeat)
        action.unpushed = enter.pushed();
    const int clicked = enter.released(isButton(focused) ? focused : EnterKey::none, stroke.repeat);
    if (clicked != EnterKey::none) {
        action.kind = KeyAction::click;
        action.target = clicked;
    }
    return action;
}

// Only Tab and Shift+Tab move through the tab stops; Ctrl+Tab does nothing
// (nor lets a dialog manager move the focus in its own order).
KeyAction tabAction(int focused, const KeyStroke& stroke)
{
    if (stroke.release)
        return act(KeyAction::passOn);
    if (stroke.ctrl)
        return act(KeyAction::swallow);
    const bool onStop = isButton(focused) || focused == field;
    return act(KeyAction::focus, onStop ? layout::nextTabStop(focused, stroke.shift) : layout::btnNext);
}

KeyAction windowAction(int focused, const KeyStroke& stroke, EnterKey& enter)
{
    // An access letter clicks its button wherever the focus is, and leaves
    // the focus there; held down, it clicks again.
    if (stroke.key == Key::Character) {
        const int button = stroke.release || stroke.ctrl || stroke.meta ? -1 : layout::buttonForLetter(stroke.character);
        return button < 0 ? act(KeyAction::passOn) : act(KeyAction::click, button);
    }
    // Enter coming up ends its push, whatever else is held by then.
    if (stroke.key == Key::Enter && stroke.release)
        return enterAction(focused, stroke, enter);
    if (stroke.alt || stroke.meta)
        return act(KeyAction::passOn);

    switch (stroke.key) {
    case Key::Enter: return enterAction(focused, stroke, enter);
    case Key::Escape: return act(KeyAction::swallow);
    case Key::Tab: return tabAction(focused, stroke);
    // A button's own Space clicks it; on the field Space does nothing.
    case Key::Space: return act(focused == field ? KeyAction::swallow : KeyAction::passOn);
    default: break;
    }

    grid::Key gridKey;
    if (stroke.release || !isGridKey(stroke.key, gridKey))
        return act(KeyAction::passOn);
    if (focused == field) {
        KeyAction action = act(KeyAction::fieldKey, field);
        action.gridKey = gridKey;
        action.ctrl = stroke.ctrl;
        action.shift = stroke.shift;
        return action;
    }
    // On a button the arrows go to its neighbour in the bar, wrapping
    // around, never to the field.
    if (isButton(focused) && isArrow(stroke.key)) {
        const int step = stroke.key == Key::Left || stroke.key == Key::Up ? -1 : 1;
        return act(KeyAction::focus, layout::neighbourButton(focused, step));
    }
    return act(KeyAction::passOn);
}

// What a browser does itself: Tab (in the same order), Esc, and whatever
// the page would swallow while none of its controls has the focus.
bool browsersOwn(int focused, const KeyStroke& stroke, const KeyAction& action)
{
    return stroke.key == Key::Tab || stroke.key == Key::Escape ||
           (focused == noControl && action.kind == KeyAction::swallow);
}

}  // namespace

KeyAction keyAction(int focused, const KeyStroke& stroke, EnterKey& enter, Host host)
{
    KeyAction action = windowAction(focused, stroke, enter);
    if (host == Host::browser && browsersOwn(focused, stroke, action)) {
        action.kind = KeyAction::passOn;
        action.target = noControl;
    }
    return action;
}

}  // namespace tavrin::keys
