// The window's layout rules: access letters, the arrow keys on the button
// bar, the tab order, and fitting the window into the screen.
#include <gtest/gtest.h>

#include <string>

#include "formlayout.h"
#include "rules_printers.h"

using namespace tavrin;
using namespace tavrin::layout;

// ---- access letters

TEST(AccessLetter, IsTheLetterAfterTheAmpersandInUpperCase)
{
    EXPECT_EQ(accessLetter(buttons[btnNext].caption), 'N');
    EXPECT_EQ(accessLetter(buttons[btnStart].caption), 'S');
    // Stopp answers to P, since Start already has S; a letter shared by two buttons would leave
    // one of them out of reach by keyboard.
    EXPECT_EQ(accessLetter(buttons[btnStopp].caption), 'P');
    EXPECT_EQ(accessLetter(buttons[btnLeer].caption), 'L');
    EXPECT_EQ(accessLetter(buttons[btnZufall].caption), 'Z');
    // '\0' stands for "no access letter", here because the text has no ampersand at all.
    EXPECT_EQ(accessLetter("kein Buchstabe"), '\0');
    EXPECT_EQ(accessLetter("A && B"), '\0');  // a doubled ampersand is a plain one
    // The doubled pair is skipped as a whole and the search goes on, so the single ampersand
    // before b still counts and gives 'B'.
    EXPECT_EQ(accessLetter("A && &b"), 'B');
    // An ampersand at the very end has no letter after it, so the result is '\0' as well.
    EXPECT_EQ(accessLetter("Ende&"), '\0');
}

struct Typed {
    // Wide enough for characters beyond one byte, which the last two cases below need.
    char32_t character;
    int button;  // -1: none
};

class ButtonForLetter : public ::testing::TestWithParam<Typed> {};

TEST_P(ButtonForLetter, EitherCaseFindsTheButton)
{
    EXPECT_EQ(buttonForLetter(GetParam().character), GetParam().button);
}

// Only the access letter counts: t occurs in Start and Stopp yet finds nothing. '\0' must find no
// button although accessLetter uses it for "none". U+014E is 0x4E + 0x100, so a lookup that cut
// the character to one byte would take it for N.
INSTANTIATE_TEST_SUITE_P(Letters, ButtonForLetter,
                         ::testing::Values(Typed{U'N', btnNext}, Typed{U'n', btnNext}, Typed{U'S', btnStart},
                                           Typed{U's', btnStart}, Typed{U'P', btnStopp}, Typed{U'p', btnStopp},
                                           Typed{U'L', btnLeer}, Typed{U'l', btnLeer}, Typed{U'Z', btnZufall},
                                           Typed{U'z', btnZufall}, Typed{U't', -1}, Typed{U'A', -1},
                                           Typed{U'&', -1}, Typed{U' ', -1}, Typed{U'\0', -1},
                                           Typed{U'ä', -1}, Typed{U'\u014E', -1} /* 'N' + 0x100 */));

// ---- the arrow keys on the button bar

struct Neighbour {
    int button;
    // 1 for the next button in the bar's order, -1 for the one before.
    int step;
    int expected;
};

class NeighbourButton : public ::testing::TestWithParam<Neighbour> {};

TEST_P(NeighbourButton, WrapsAroundTheBarAndNeverReachesTheGrid)
{
    EXPECT_EQ(neighbourButton(GetParam().button, GetParam().step), GetParam().expected);
}

// The wrapping cases are Zufall forwards to Next and Next backwards to Zufall; stepping through
// the tab order instead would give the grid in both.
INSTANTIATE_TEST_SUITE_P(Steps, NeighbourButton,
                         ::testing::Values(Neighbour{btnNext, 1, btnStart}, Neighbour{btnStopp, 1, btnLeer},
                                           Neighbour{btnZufall, 1, btnNext}, Neighbour{btnNext, -1, btnZufall},
                                           Neighbour{btnLeer, -1, btnStopp}, Neighbour{btnStart, -1, btnNext}));

// ---- the tab order

struct TabStep {
    // A button's index or gridTabStop, the one stop that is not a button.
    int stop;
    bool backwards;
    int expected;
};

class NextTabStop : public ::testing::TestWithParam<TabStep> {};

TEST_P(NextTabStop, GoesThroughTheButtonsThenTheGridAndWraps)
{
    EXPECT_EQ(nextTabStop(GetParam().stop, GetParam().backwards), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Tab, NextTabStop,
                         ::testing::Values(TabStep{btnNext, false, btnStart}, TabStep{btnLeer, false, btnZufall},
                                           TabStep{btnZufall, false, gridTabStop},
                                           TabStep{gridTabStop, false, btnNext}));
// Each case undoes one of the forward steps above or its like: the grid lies before the first
// button and after the last.
INSTANTIATE_TEST_SUITE_P(ShiftTab, NextTabStop,
                         ::testing::Values(TabStep{btnNext, true, gridTabStop},
                                           TabStep{gridTabStop, true, btnZufall}, TabStep{btnStart, true, btnNext},
                                           TabStep{btnZufall, true, btnLeer}));

TEST(TabOrder, ForwardsAndBackwardsVisitEveryStopOnce)
{
    // Stops the test if a stop is added or removed, as the expected values below rely on the stops
    // being numbered 0 to 5 with btnNext as 0.
    ASSERT_EQ(tabStopCount, 6);
    int forwards = btnNext;
    int backwards = btnNext;
    // Runs to tabStopCount inclusive, so the sixth step must lead back to the start.
    for (int i = 1; i <= tabStopCount; ++i) {
        forwards = nextTabStop(forwards, false);
        backwards = nextTabStop(backwards, true);
        // Step 1 reaches stop 1, step 5 the grid, and step 6 gives 6 % 6 = 0, the first button
        // again.
        EXPECT_EQ(forwards, i % tabStopCount);
        // The mirror image: step 1 gives (6 - 1) % 6 = 5, the grid, and step 6 gives 0.
        EXPECT_EQ(backwards, (tabStopCount - i) % tabStopCount);
    }
}

// ---- fitting the window into the screen

struct Fit {
    // Becomes part of the test's name, so it must be unique here and hold only letters, digits and
    // underscores.
    const char* name;
    Rect available;
    Rect expected;
};

class FitClientRect : public ::testing::TestWithParam<Fit> {};

TEST_P(FitClientRect, MovesOnlyWhatDoesNotFit)
{
    // The window's designed place; the expected values below are worked out from it at 698, 142
    // with a size of 1236 x 621.
    const Rect client{clientTopLeft.x, clientTopLeft.y, clientSize.width, clientSize.height};
    EXPECT_EQ(fitClientRect(client, GetParam().available), GetParam().expected);
}

// Rectangles are left, top, width, height, and the size stays the same in every case. In
// "too_narrow" the right edge 698 + 1236 = 1934 passes 1920 by 14, so left becomes 684. In
// "left_screen" the screen ends at x 0, so left becomes -1236. When the window is larger than the
// screen, the top left corner wins and the rest sticks out to the right and below.
INSTANTIATE_TEST_SUITE_P(
    Screens, FitClientRect,
    ::testing::Values(Fit{"fits", {0, 0, 1940, 1080}, {698, 142, 1236, 621}},
                      Fit{"exactly", {698, 142, 1236, 621}, {698, 142, 1236, 621}},
                      Fit{"too_narrow", {0, 0, 1920, 1080}, {684, 142, 1236, 621}},
                      Fit{"too_low", {0, 0, 1940, 700}, {698, 79, 1236, 621}},
                      Fit{"right_of_the_window", {800, 0, 1920, 1080}, {800, 142, 1236, 621}},
                      Fit{"below_a_top_panel", {0, 200, 1940, 1000}, {698, 200, 1236, 621}},
                      Fit{"offset_screen", {1000, 200, 1920, 1080}, {1000, 200, 1236, 621}},
                      Fit{"left_screen", {-1920, 0, 1920, 1080}, {-1236, 142, 1236, 621}},
                      Fit{"smaller_than_the_window", {0, 0, 800, 600}, {0, 0, 1236, 621}}),
    [](const ::testing::TestParamInfo<Fit>& info) { return std::string(info.param.name); });
