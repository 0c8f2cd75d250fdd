// Enter on a push button clicks it when the key is released, once, as
// native buttons do with Space; a key held down does not click again, and
// a release whose press went elsewhere does nothing.
#pragma once

namespace tavrin {

class EnterKey {
public:
    void pressed(bool autoRepeat)
    {
        if (!autoRepeat)
            down_ = true;
    }
    // True when the release clicks the button.
    bool released(bool autoRepeat)
    {
        if (autoRepeat || !down_)
            return false;
        down_ = false;
        return true;
    }
    void focusLost() { down_ = false; }

private:
    bool down_ = false;
};

}  // namespace tavrin
