// What the grid puts on screen: the start field, the lines and strips, the
// first random fill, and which cells each kind of repaint paints when.
#include <memory>
#include <vector>

#include "expected_colours.h"
#include "unittavrin.h"
#include "win_helpers.h"
#include "wintypes.h"

using namespace tavrin;
using namespace tavrin::win32;
using namespace wintest;

namespace {

constexpr palette::Rgb silver = expected::silver;

// A pixel inside a cell, off its lines.
palette::Rgb cellPixel(const Picture& picture, int col, int row)
{
    return picture.at(col * grid::ColWidth + 4, row * grid::RowHeight + 9);
}

// An area as one region.
HRGN regionOf(const std::vector<Rect>& parts)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    for (const Rect& r : parts) {
        HRGN part = CreateRectRgn(r.left, r.top, r.right(), r.bottom());
        CombineRgn(region, region, part, RGN_OR);
        DeleteObject(part);
    }
    return region;
}

bool sameArea(HRGN region, const std::vector<Rect>& parts)
{
    HRGN expected = regionOf(parts);
    const bool same = EqualRgn(region, expected);
    DeleteObject(expected);
    return same;
}

// Records the update region of every WM_PAINT the grid gets while it lives.
class PaintRecorder {
public:
    explicit PaintRecorder(HWND grid) : grid_(grid)
    {
        current_ = this;
        original_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(grid, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PaintRecorder::windowProc)));
    }
    ~PaintRecorder()
    {
        SetWindowLongPtrW(grid_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        clear();
        current_ = nullptr;
    }
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    const std::vector<HRGN>& paints() const { return paints_; }
    void clear()
    {
        for (HRGN r : paints_)
            DeleteObject(r);
        paints_.clear();
    }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_PAINT) {
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            GetUpdateRgn(hwnd, region, FALSE);
            current_->paints_.push_back(region);
        }
        return CallWindowProcW(current_->original_, hwnd, message, wParam, lParam);
    }

    static PaintRecorder* current_;
    HWND grid_;
    WNDPROC original_;
    std::vector<HRGN> paints_;
};

PaintRecorder* PaintRecorder::current_ = nullptr;

// The region Windows will paint next.
bool pendingUpdateIs(HWND hwnd, const std::vector<Rect>& parts)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, region, FALSE);
    const bool same = sameArea(region, parts);
    DeleteObject(region);
    return same;
}

}  // namespace

using StartFieldTest = NewFormTest;

// As the window comes up: on screen and painted anew alike.
TEST_F(StartFieldTest, TopLeftCellRedEveryOtherBlackWithSilverLines)
{
    for (const Picture& picture : {screenOf(grid()), printClient(grid())}) {
        ASSERT_EQ(picture.width, grid::clientSize.width);
        ASSERT_EQ(picture.height, grid::clientSize.height);
        int wrong = 0;
        for (int row = 0; row < grid::RowCount; ++row)
            for (int col = 0; col < grid::ColCount; ++col)
                wrong += cellPixel(picture, col, row) != stateColour(col == 0 && row == 0 ? 7 : 0);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(picture.at(9, 0), silver);   // right line of the first cell
        EXPECT_EQ(picture.at(0, 19), silver);  // its bottom line
        EXPECT_EQ(picture.at(8, 18), stateColour(7));
        EXPECT_EQ(picture.at(0, 0), stateColour(7));  // no line on the left or top
        EXPECT_EQ(picture.at(799, 479), silver);
        for (const POINT p : {POINT{800, 0}, POINT{804, 483}, POINT{0, 480}, POINT{799, 483}})
            EXPECT_EQ(picture.at(p.x, p.y), systemColour(COLOR_WINDOW)) << p.x << ", " << p.y;
    }
}

// The first fill of the run, always the same states; shown at once.
TEST_F(StartFieldTest, FirstRandomFillShowsItsKnownStates)
{
    stopAnimation();
    click(layout::btnZufall);
    const int row0[20] = {8, 9, 11, 13, 9, 13, 8, 13, 6, 9, 10, 6, 7, 4, 14, 0, 15, 4, 6, 7};
    const int row1[10] = {5, 9, 6, 14, 11, 1, 0, 15, 10, 10};
    const Picture screen = screenOf(grid());
    for (int col = 0; col < 20; ++col)
        EXPECT_EQ(cellPixel(screen, col, 0), stateColour(row0[col])) << "column " << col;
    for (int col = 0; col < 10; ++col)
        EXPECT_EQ(cellPixel(screen, col, 1), stateColour(row1[col])) << "column " << col;
    // Every cell in its state's colour, never a colour of the lines or strips.
    bool seen[16] = {};
    for (int row = 0; row < grid::RowCount; ++row)
        for (int col = 0; col < grid::ColCount; ++col) {
            EXPECT_EQ(cellPixel(screen, col, row), stateColour(stateAt(col, row)));
            seen[stateAt(col, row)] = true;
        }
    for (int state = 0; state < 16; ++state)
        EXPECT_TRUE(seen[state]) << state;
}

using RepaintTest = FormTest;

// "At once": the cells that changed are on screen before the handler goes
// on, and only they are painted.
TEST_F(RepaintTest, RepaintNowPaintsOnlyChangedCells)
{
    stopAnimation();
    PaintRecorder recorder(grid());
    A[4][3] = 9;   // grid column 3, row 2
    A[11][1] = 5;  // columns 10 and 11 of row 0: one rectangle
    A[12][1] = 5;
    click(layout::btnStopp);
    ASSERT_EQ(recorder.paints().size(), 1u);
    EXPECT_TRUE(sameArea(recorder.paints()[0], {grid::cellRect({3, 2}), grid::bandRect({10, 0}, {11, 0})}));
    const Picture screen = screenOf(grid());
    EXPECT_EQ(cellPixel(screen, 3, 2), stateColour(9));
    EXPECT_EQ(cellPixel(screen, 11, 0), stateColour(5));

    recorder.clear();
    click(layout::btnStopp);
    EXPECT_TRUE(recorder.paints().empty()) << "nothing changed, nothing painted";
}

// A picture painted elsewhere does not count as shown: the next repaint
// puts every cell it drew on screen again.
TEST_F(RepaintTest, PrintingElsewhereForgetsWhatItDrew)
{
    stopAnimation();
    printClient(grid());
    PaintRecorder recorder(grid());
    click(layout::btnStopp);
    ASSERT_EQ(recorder.paints().size(), 1u);
    EXPECT_TRUE(sameArea(recorder.paints()[0], {grid::allCells}));
}

struct MoveCase {
    UINT key;
    bool shift;
    grid::Cell to;
    bool band;
};

class MoveRepaintTest : public FormTest, public ::testing::WithParamInterface<MoveCase> {};

// A move marks the previous and the new cell (or the band between) for the
// idle loop; nothing is painted before.
TEST_P(MoveRepaintTest, PaintedWhenTheLoopIsIdle)
{
    stopAnimation();
    const grid::Cell from{5, 5};
    SendMessageW(grid(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(55, 105));
    SendMessageW(grid(), WM_LBUTTONUP, 0, MAKELPARAM(55, 105));
    pump();
    ASSERT_EQ(form().Spielfeld.current(), from);

    PaintRecorder recorder(grid());
    {
        const HeldKeys held = GetParam().shift ? HeldKeys{VK_SHIFT} : HeldKeys{};
        SendMessageW(grid(), WM_KEYDOWN, GetParam().key, 1);
    }
    ASSERT_EQ(form().Spielfeld.current(), GetParam().to);
    EXPECT_TRUE(recorder.paints().empty());
    const std::vector<Rect> expected = GetParam().band ? std::vector<Rect>{grid::bandRect(from, GetParam().to)}
                                                       : std::vector<Rect>{grid::cellRect(from), grid::cellRect(GetParam().to)};
    EXPECT_TRUE(pendingUpdateIs(grid(), expected));
    pump();
    ASSERT_EQ(recorder.paints().size(), 1u);
    EXPECT_TRUE(sameArea(recorder.paints()[0], expected));
    EXPECT_EQ(cellPixel(screenOf(grid()), GetParam().to.col, GetParam().to.row), stateColour(7));
}

INSTANTIATE_TEST_SUITE_P(Keys, MoveRepaintTest,
                         ::testing::Values(MoveCase{VK_RIGHT, false, {6, 5}, false},
                                           MoveCase{VK_END, false, {79, 5}, false},
                                           MoveCase{VK_END, true, {79, 5}, true},
                                           MoveCase{VK_NEXT, true, {5, 23}, true}));

// Gaining and losing the focus repaints the current cell, so a mark on it
// shows.
TEST_F(RepaintTest, FocusRepaintsTheCurrentCell)
{
    pump();
    const Rect current = grid::cellRect(form().Spielfeld.current());
    SetFocus(grid());
    EXPECT_TRUE(pendingUpdateIs(grid(), {current}));
    pump();
    SetFocus(button(layout::btnStart));
    EXPECT_TRUE(pendingUpdateIs(grid(), {current}));
}
