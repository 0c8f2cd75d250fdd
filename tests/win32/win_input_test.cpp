// Mouse, wheel and keys on the grid, as Windows delivers them: which cell
// each marks and makes current, focus and mouse capture.
#include <vector>

#include "unittavrin.h"
#include "win_helpers.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;

namespace {

LPARAM at(int x, int y) { return MAKELPARAM(x, y); }  // negative coordinates too
LPARAM atCell(grid::Cell c) { return at(c.col * grid::ColWidth + 5, c.row * grid::RowHeight + 10); }

}  // namespace

class MouseTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        stopAnimation();
    }
    grid::Cell current() { return form().Spielfeld.current(); }
    void makeCurrent(grid::Cell cell)
    {
        SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, atCell(cell));
        SendMessageW(grid(), WM_LBUTTONUP, 0, atCell(cell));
        Leeren(A);
        pump();
    }
};

struct PressCase {
    POINT client;
    grid::Cell cell;
};

class PressTest : public MouseTest, public ::testing::WithParamInterface<PressCase> {};

// A left press marks the cell under it, gives the grid the focus and
// captures the mouse until the release.
TEST_P(PressTest, LeftPressMarksFocusesAndCaptures)
{
    ASSERT_EQ(GetFocus(), button(layout::btnNext));
    const POINT p = GetParam().client;
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
    EXPECT_EQ(stateAt(GetParam().cell.col, GetParam().cell.row), 7);
    EXPECT_EQ(current(), GetParam().cell);
    EXPECT_EQ(GetFocus(), grid());
    EXPECT_EQ(GetCapture(), grid());
    SendMessageW(grid(), WM_LBUTTONUP, 0, at(p.x, p.y));
    EXPECT_EQ(GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Points, PressTest,
                         ::testing::Values(PressCase{{123, 45}, {12, 2}}, PressCase{{0, 0}, {0, 0}},
                                           PressCase{{799, 479}, {79, 23}},
                                           PressCase{{803, 200}, {79, 10}},   // right strip
                                           PressCase{{300, 482}, {30, 23}},   // bottom strip
                                           PressCase{{804, 483}, {79, 23}}));

// While the button is down every movement marks the cell under the
// pointer, outside the grid the nearest edge cell; skipped cells stay.
TEST_F(MouseTest, DragMarksTheCellUnderThePointerClampedToTheEdges)
{
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, atCell({10, 10}));
    struct Step {
        POINT client;
        grid::Cell cell;
    };
    const Step steps[] = {
        {{205, 205}, {20, 10}}, {{-50, 205}, {0, 10}}, {{900, -30}, {79, 0}},
        {{300, 700}, {30, 23}}, {{-5, -5}, {0, 0}},
    };
    for (const Step& step : steps) {
        SendMessageW(grid(), WM_MOUSEMOVE, MK_LBUTTON, at(step.client.x, step.client.y));
        EXPECT_EQ(stateAt(step.cell.col, step.cell.row), 7) << step.client.x << ", " << step.client.y;
        EXPECT_EQ(current(), step.cell);
    }
    EXPECT_EQ(stateAt(15, 10), 0) << "skipped by a fast movement";
    EXPECT_EQ(GetCapture(), grid());
    SendMessageW(grid(), WM_LBUTTONUP, 0, atCell({5, 6}));
    EXPECT_EQ(stateAt(5, 6), 7) << "marked once more on release";
    EXPECT_EQ(current(), (grid::Cell{5, 6}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseTest, ReleaseOnThePressedCellMarksNothingMore)
{
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, atCell({10, 10}));
    Leeren(A);
    SendMessageW(grid(), WM_LBUTTONUP, 0, atCell({10, 10}));
    EXPECT_EQ(stateAt(10, 10), 0);
}

TEST_F(MouseTest, MovementsWithoutAPressOrAfterLosingTheCaptureMarkNothing)
{
    SendMessageW(grid(), WM_MOUSEMOVE, 0, atCell({30, 3}));
    EXPECT_EQ(stateAt(30, 3), 0);
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, atCell({10, 10}));
    ReleaseCapture();  // taken away: the release will not come
    SendMessageW(grid(), WM_MOUSEMOVE, MK_LBUTTON, atCell({31, 3}));
    EXPECT_EQ(stateAt(31, 3), 0);
    EXPECT_EQ(current(), (grid::Cell{10, 10}));
}

TEST_F(MouseTest, RightAndMiddleButtonsDoNothing)
{
    makeCurrent({2, 2});
    SetFocus(button(layout::btnNext));
    for (const UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP})
        SendMessageW(grid(), message, 0, atCell({40, 12}));
    pump();
    EXPECT_EQ(stateAt(40, 12), 0);
    EXPECT_EQ(current(), (grid::Cell{2, 2}));
    EXPECT_EQ(GetFocus(), button(layout::btnNext));
    EXPECT_EQ(GetCapture(), nullptr);
}

struct WheelCase {
    std::vector<int> deltas;  // one message each
    UINT keys;
    grid::Cell to;
};

class WheelTest : public MouseTest, public ::testing::WithParamInterface<WheelCase> {
protected:
    // Posted to the window Windows would choose, with the pointer at p.
    void turn(HWND target, POINT p)
    {
        for (const int delta : GetParam().deltas)
            PostMessageW(target, WM_MOUSEWHEEL, MAKEWPARAM(GetParam().keys, delta), MAKELPARAM(p.x, p.y));
        pump();
    }
};

// Over the grid, with the focus on it or on a button (which Windows hands
// the wheel to): notches add up, Ctrl turns columns.
TEST_P(WheelTest, TurnsOverTheGridMoveTheCurrentCell)
{
    for (const bool gridFocused : {true, false}) {
        makeCurrent({10, 10});
        SetFocus(gridFocused ? grid() : button(layout::btnStart));
        turn(GetFocus(), gridToScreen(400, 200));
        EXPECT_EQ(current(), GetParam().to) << "grid focused: " << gridFocused;
        EXPECT_EQ(stateAt(GetParam().to.col, GetParam().to.row), 7);
        EXPECT_EQ(GetFocus(), gridFocused ? grid() : button(layout::btnStart));
    }
}

// Elsewhere the wheel does nothing, also while the grid has the focus.
TEST_P(WheelTest, TurnsBesideTheGridDoNothing)
{
    makeCurrent({10, 10});
    SetFocus(grid());
    turn(grid(), gridToScreen(400, 560));  // over the panel
    EXPECT_EQ(current(), (grid::Cell{10, 10}));
    EXPECT_EQ(stateAt(GetParam().to.col, GetParam().to.row), 0);
}

INSTANTIATE_TEST_SUITE_P(Notches, WheelTest,
                         ::testing::Values(WheelCase{{-120}, 0, {10, 11}},        // towards the user: down
                                           WheelCase{{120}, 0, {10, 9}},          // away: up
                                           WheelCase{{-360}, 0, {10, 13}},        // three notches at once
                                           WheelCase{{-60, -60}, 0, {10, 11}},    // halves add up
                                           WheelCase{{-120}, MK_CONTROL, {11, 10}},
                                           WheelCase{{120}, MK_CONTROL, {9, 10}},
                                           WheelCase{{-120, -120, -120, -120, -120, -120, -120, -120, -120, -120,
                                                      -120, -120, -120, -120},
                                                     0, {10, 23}}));  // stops at the edge

struct KeyCase {
    grid::Cell from;
    UINT key;
    bool ctrl;
    grid::Cell to;
};

class GridKeyTest : public MouseTest, public ::testing::WithParamInterface<KeyCase> {};

// Keys on the focused grid, through the message loop and the dialog
// manager: moves stop at the edges and never wrap; the target is marked
// even when the current cell stays.
TEST_P(GridKeyTest, KeyMovesTheCurrentCell)
{
    makeCurrent(GetParam().from);
    ASSERT_EQ(GetFocus(), grid());
    {
        const HeldKeys held = GetParam().ctrl ? HeldKeys{VK_CONTROL} : HeldKeys{};
        postKey(GetParam().key, true);
        pump();
    }
    postKey(GetParam().key, false);
    pump();
    EXPECT_EQ(current(), GetParam().to);
    EXPECT_EQ(stateAt(GetParam().to.col, GetParam().to.row), 7);
    EXPECT_EQ(GetFocus(), grid());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeyTest,
    ::testing::Values(KeyCase{{10, 10}, VK_LEFT, false, {9, 10}}, KeyCase{{10, 10}, VK_RIGHT, false, {11, 10}},
                      KeyCase{{10, 10}, VK_UP, false, {10, 9}}, KeyCase{{10, 10}, VK_DOWN, false, {10, 11}},
                      KeyCase{{10, 10}, VK_PRIOR, false, {10, 0}}, KeyCase{{10, 10}, VK_NEXT, false, {10, 23}},
                      KeyCase{{10, 22}, VK_PRIOR, false, {10, 0}}, KeyCase{{10, 1}, VK_NEXT, false, {10, 23}},
                      KeyCase{{10, 10}, VK_HOME, false, {0, 10}}, KeyCase{{10, 10}, VK_END, false, {79, 10}},
                      KeyCase{{10, 10}, VK_HOME, true, {10, 0}}, KeyCase{{10, 10}, VK_END, true, {10, 23}},
                      KeyCase{{0, 0}, VK_LEFT, false, {0, 0}}, KeyCase{{0, 0}, VK_UP, false, {0, 0}},
                      KeyCase{{79, 23}, VK_RIGHT, false, {79, 23}}, KeyCase{{79, 23}, VK_DOWN, false, {79, 23}}));

TEST_F(MouseTest, KeyRepeatRepeatsTheMove)
{
    makeCurrent({10, 10});
    for (int i = 0; i < 3; ++i)
        PostMessageW(grid(), WM_KEYDOWN, VK_RIGHT, 1 | LPARAM(1) << 30);  // held down
    pump();
    EXPECT_EQ(current(), (grid::Cell{13, 10}));
    for (int col = 11; col <= 13; ++col)
        EXPECT_EQ(stateAt(col, 10), 7) << col;
}
