// Enter on a push button of the bar clicks it when the key is released,
// once, as native buttons do with Space: the press pushes the focused
// button, a key held down does not push or click again, and the release
// clicks only the button pushed, when it still has the focus.
#pragma once

namespace tavrin {

class EnterKey {
public:
    static constexpr int none = -1;

    // Enter went down on a button of the bar (its index).
    void pressed(int button, bool autoRepeat)
    {
        if (!autoRepeat)
            pushed_ = button;
    }
    // Enter came up while focused (a button's index, or none) had the
    // focus: the button it clicks, or none.
    int released(int focused, bool autoRepeat)
    {
        if (autoRepeat)
            return none;
        const int pushed = pushed_;
        pushed_ = none;
        return pushed == focused ? pushed : none;
    }
    // The pushed button lost the focus: its release will click nothing.
    void focusLost() { pushed_ = none; }

    // The button Enter holds pushed, or none.
    int pushed() const { return pushed_; }

private:
    int pushed_ = none;
};

}  // namespace tavrin
