// The main window's fixed layout, the same on every platform: every
// position, size and caption in one place. Button positions are relative
// to the panel.
#pragma once

#include "geometry.h"

namespace tavrin::layout {

constexpr char formName[] = "frmMain";
constexpr char formCaption[] = "tavrin";
constexpr Point clientTopLeft{698, 142};  // on the screen
constexpr Size clientSize{1236, 621};

constexpr char gridName[] = "Spielfeld";
constexpr Rect grid{0, 0, 809, 488};

constexpr char panelName[] = "pnlBottom";
constexpr Rect panel{0, 569, 1236, 52};  // along the bottom, full width

constexpr char timerName[] = "tmrAnimation";
constexpr int timerInterval = 40;  // ms

struct Button {
    const char* name;
    const char* caption;  // UTF-8; "&" marks the access letter
    Rect geometry;
};

enum ButtonIndex { btnNext, btnStart, btnStopp, btnLeer, btnZufall, buttonCount };

// In tab order; the grid follows the last button.
constexpr Button buttons[buttonCount] = {
    {"btnNext", "&Nächster Zeittakt", {8, 6, 89, 33}},
    {"btnStart", "&Start", {110, 6, 89, 33}},
    {"btnStopp", "Sto&pp", {206, 5, 89, 33}},
    {"btnLeer", "&leer", {310, 5, 89, 33}},
    {"btnZufall", "&Zufall", {408, 5, 89, 33}},
};

// Tab stops: the buttons in their order, then the grid; Tab and Shift+Tab
// wrap around.
constexpr int gridTabStop = buttonCount;
constexpr int tabStopCount = buttonCount + 1;
constexpr int nextTabStop(int stop, bool backwards)
{
    return (stop + (backwards ? tabStopCount - 1 : 1)) % tabStopCount;
}

// The button an arrow key on a button moves to: the neighbour in the bar,
// wrapping around, never the grid.
constexpr int neighbourButton(int button, int step)
{
    return ((button + step) % buttonCount + buttonCount) % buttonCount;
}

// The access letter of a caption, upper case ('\0' when it has none).
char accessLetter(const char* caption);

// The button whose access letter is the typed character, in either case;
// -1 for any other character.
int buttonForLetter(char32_t typed);

// The client rectangle moved just enough to lie inside the available area;
// unchanged when it fits. A window larger than the area keeps its top-left
// corner on the area's.
Rect fitClientRect(Rect client, Rect available);

// Shown when the rings cannot be built at start-up.
constexpr char outOfMemoryMessage[] = "Nicht genügend Arbeitsspeicher: tavrin kann nicht starten.";

}  // namespace tavrin::layout
