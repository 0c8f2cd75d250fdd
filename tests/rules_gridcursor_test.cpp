// The grid's input rules: which cell a point belongs to, where keys and the
// wheel move the current cell, what press, drag and release select, and
// which rectangles each move asks to repaint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gridcursor.h"
#include "rules_printers.h"

using namespace tavrin;
using namespace tavrin::grid;

namespace {

using Cells = std::vector<Cell>;
using Rects = std::vector<Rect>;

// Records what the cursor asks of its grid.
class RecordingOwner final : public GridCursor::Owner {
public:
    // The cell is noted before the refusal, so `selected` holds what was asked for, refused or
    // not. `canSelect` is only ever cleared here; otherwise it keeps the value the caller passed
    // in.
    void selectCell(Cell cell, bool& canSelect) override
    {
        selected.push_back(cell);
        if (refuse)
            canSelect = false;
    }
    void invalidateCells(const Rect& cells) override { invalidated.push_back(cells); }
    void currentCellMoved() override { ++moves; }

    // Clears the records but leaves `refuse` as it is, so a test can drop earlier calls without
    // changing how the owner answers later ones.
    void forget()
    {
        selected.clear();
        invalidated.clear();
        moves = 0;
    }

    bool refuse = false;
    Cells selected;
    Rects invalidated;
    int moves = 0;
};

// Half a cell in from the left and top edges, so the point lies well inside the cell: (13, 7)
// gives (13 * 10 + 5, 7 * 20 + 10) = (135, 150).
Point centreOf(Cell cell) { return {cell.col * ColWidth + ColWidth / 2, cell.row * RowHeight + RowHeight / 2}; }

// A new cursor stands on cell (0, 0) with nothing reported yet, and tests that skip startAt count
// from there.
class CursorTest : public ::testing::Test {
protected:
    // Makes the cell current by a click, then forgets what that reported.
    void startAt(Cell cell)
    {
        cursor.press(centreOf(cell));
        cursor.release(centreOf(cell));
        // A failed ASSERT leaves only this helper, not the test that called it. The test would
        // then run on with the click still in the records.
        ASSERT_EQ(cursor.current(), cell);
        owner.forget();
    }

    // Must be declared before the cursor: members are built in this order, and the cursor is built
    // from the owner.
    RecordingOwner owner;
    GridCursor cursor{owner};
};

}  // namespace

// ---- the geometry the rules rest on

TEST(GridGeometry, CellsStripsAndClientArea)
{
    // The client area is 5 wider and 4 higher than the 80 x 24 cells. The right strip takes the
    // full height of 484, corner included, so the bottom strip ends at x 800 and the two don't
    // overlap.
    EXPECT_EQ(clientSize, (Size{805, 484}));
    EXPECT_EQ(allCells, (Rect{0, 0, 800, 480}));
    EXPECT_EQ(rightStrip, (Rect{800, 0, 5, 484}));
    EXPECT_EQ(bottomStrip, (Rect{0, 480, 800, 4}));
    EXPECT_EQ(cellRect({0, 0}), (Rect{0, 0, 10, 20}));
    EXPECT_EQ(cellRect({79, 23}), (Rect{790, 460, 10, 20}));
    // The two cells may come in either order, and both belong to the band: columns 10 to 13 are 4
    // * 10 = 40 wide, rows 5 to 7 are 3 * 20 = 60 high.
    EXPECT_EQ(bandRect({13, 7}, {10, 5}), (Rect{100, 100, 40, 60}));
}

struct PointCell {
    Point client;
    Cell cell;
};

class CellAt : public ::testing::TestWithParam<PointCell> {};

TEST_P(CellAt, EveryPointBelongsToACell) { EXPECT_EQ(cellAt(GetParam().client), GetParam().cell); }

// A cell owns its left and top edges but not the next cell's: x 9 is still column 0 and x 10 is
// column 1, y 19 is row 0 and y 20 is row 1.
INSTANTIATE_TEST_SUITE_P(Inside, CellAt,
                         ::testing::Values(PointCell{{0, 0}, {0, 0}}, PointCell{{9, 19}, {0, 0}},
                                           PointCell{{10, 19}, {1, 0}}, PointCell{{9, 20}, {0, 1}},
                                           PointCell{{405, 205}, {40, 10}}, PointCell{{799, 479}, {79, 23}}));
// Plain division would run past the grid here: 800 / 10 is 80 and 483 / 20 is 24. Both are held at
// the last column, 79, and the last row, 23.
INSTANTIATE_TEST_SUITE_P(Strips, CellAt,
                         ::testing::Values(PointCell{{800, 0}, {79, 0}}, PointCell{{804, 483}, {79, 23}},
                                           PointCell{{0, 480}, {0, 23}}, PointCell{{415, 483}, {41, 23}}));
// Each axis is clamped on its own, so a point left of the grid keeps its row: (-40, 205) gives
// column 0 and row 205 / 20 = 10.
INSTANTIATE_TEST_SUITE_P(OutsideTheGrid, CellAt,
                         ::testing::Values(PointCell{{-1, -1}, {0, 0}}, PointCell{{-40, 205}, {0, 10}},
                                           PointCell{{405, -9}, {40, 0}}, PointCell{{900, 205}, {79, 10}},
                                           PointCell{{405, 900}, {40, 23}}, PointCell{{-40, 900}, {0, 23}},
                                           PointCell{{5000, -5000}, {79, 0}}));

// ---- keys

struct KeyMove {
    // Becomes the end of the test's name, so it must be unique among these cases and hold only
    // letters, digits and underscores.
    const char* name;
    Key key;
    bool ctrl;
    Cell start;
    // Equals `start` when the key would leave the grid. The test then expects a selection but no
    // move.
    Cell target;
};

class KeyMoves : public CursorTest, public ::testing::WithParamInterface<KeyMove> {};

TEST_P(KeyMoves, SelectAndMoveWithoutWrapping)
{
    const KeyMove& m = GetParam();
    startAt(m.start);
    // The rule is checked twice: here as a plain function of cell and key, and below through the
    // cursor, which must ask for that same cell.
    EXPECT_EQ(keyTarget(m.start, m.key, m.ctrl), m.target);
    cursor.key(m.key, m.ctrl, false);
    // Exactly one selection is asked for, even at an edge where the target is the cell already
    // current.
    EXPECT_EQ(owner.selected, Cells{m.target});
    EXPECT_EQ(cursor.current(), m.target);
    EXPECT_EQ(owner.moves, m.target == m.start ? 0 : 1);
}

constexpr Cell mid{40, 12};
// Ctrl turns Home and End from the row's ends to the column's: Ctrl+Home from (40, 12) goes to
// (40, 0), not to (0, 0). With Left it changes nothing. A page covers at least 23 rows, as (3, 0)
// goes straight to (3, 23).
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMoves,
    ::testing::Values(KeyMove{"left", Key::Left, false, mid, {39, 12}},
                      KeyMove{"right", Key::Right, false, mid, {41, 12}},
                      KeyMove{"up", Key::Up, false, mid, {40, 11}},
                      KeyMove{"down", Key::Down, false, mid, {40, 13}},
                      KeyMove{"ctrl_left_is_left", Key::Left, true, mid, {39, 12}},
                      KeyMove{"page_up", Key::PageUp, false, {3, 23}, {3, 0}},
                      KeyMove{"page_down", Key::PageDown, false, {3, 0}, {3, 23}},
                      KeyMove{"page_up_stops_at_the_top", Key::PageUp, false, mid, {40, 0}},
                      KeyMove{"page_down_stops_at_the_bottom", Key::PageDown, false, mid, {40, 23}},
                      KeyMove{"home", Key::Home, false, mid, {0, 12}},
                      KeyMove{"end", Key::End, false, mid, {79, 12}},
                      KeyMove{"ctrl_home", Key::Home, true, mid, {40, 0}},
                      KeyMove{"ctrl_end", Key::End, true, mid, {40, 23}},
                      KeyMove{"left_edge", Key::Left, false, {0, 5}, {0, 5}},
                      KeyMove{"right_edge", Key::Right, false, {79, 5}, {79, 5}},
                      KeyMove{"top_edge", Key::Up, false, {7, 0}, {7, 0}},
                      KeyMove{"bottom_edge", Key::Down, false, {7, 23}, {7, 23}},
                      KeyMove{"page_up_at_the_top", Key::PageUp, false, {7, 0}, {7, 0}},
                      KeyMove{"end_at_the_end", Key::End, false, {79, 5}, {79, 5}}),
    [](const ::testing::TestParamInfo<KeyMove>& info) { return std::string(info.param.name); });

TEST_F(CursorTest, KeyRepeatRepeatsTheMoveUpToTheEdge)
{
    startAt({77, 5});
    for (int i = 0; i < 4; ++i)
        cursor.key(Key::Right, false, false);
    // From column 77 the four presses ask for 78, 79, 79 and 79. The last two are selections at
    // the edge without a move, hence two moves for four selections.
    EXPECT_EQ(owner.selected, (Cells{{78, 5}, {79, 5}, {79, 5}, {79, 5}}));
    EXPECT_EQ(owner.moves, 2);
}

// ---- the wheel

struct WheelTurn {
    const char* name;
    // Each entry is one call to wheel. A notch is 120, negative towards the user, and an entry may
    // hold part of a notch or several.
    std::vector<int> deltas;
    bool ctrl;
    Cell start;
    Cells selected;
};

class Wheel : public CursorTest, public ::testing::WithParamInterface<WheelTurn> {};

TEST_P(Wheel, NotchesMoveRowsOrWithCtrlColumns)
{
    const WheelTurn& t = GetParam();
    startAt(t.start);
    // All the deltas go to the same cursor, so what one call leaves over counts towards the next.
    for (int delta : t.deltas)
        cursor.wheel(delta, t.ctrl, false);
    EXPECT_EQ(owner.selected, t.selected);
    // With no full notch the list is empty and has no last element to read, so the start cell is
    // expected instead.
    EXPECT_EQ(cursor.current(), t.selected.empty() ? t.start : t.selected.back());
}

// In the_rest_is_kept, -90 moves nothing, the second -90 makes -180, which is one row with -60
// left, and the last -60 completes the second row. In opposite_turns_cancel, 60 and -120 leave
// -60, less than a notch. At an edge each notch still selects.
INSTANTIATE_TEST_SUITE_P(
    Turns, Wheel,
    ::testing::Values(WheelTurn{"towards_the_user_down", {-120}, false, {40, 10}, {{40, 11}}},
                      WheelTurn{"away_up", {120}, false, {40, 10}, {{40, 9}}},
                      WheelTurn{"two_notches_at_once", {-240}, false, {40, 10}, {{40, 11}, {40, 12}}},
                      WheelTurn{"ctrl_towards_the_user_right", {-120}, true, {40, 10}, {{41, 10}}},
                      WheelTurn{"ctrl_away_left", {120}, true, {40, 10}, {{39, 10}}},
                      WheelTurn{"half_a_notch_waits", {-60}, false, {40, 10}, {}},
                      WheelTurn{"halves_add_up", {-60, -60}, false, {40, 10}, {{40, 11}}},
                      WheelTurn{"the_rest_is_kept", {-90, -90, -60}, false, {40, 10}, {{40, 11}, {40, 12}}},
                      WheelTurn{"opposite_turns_cancel", {60, -120}, false, {40, 10}, {}},
                      WheelTurn{"stops_at_the_bottom", {-240}, false, {3, 23}, {{3, 23}, {3, 23}}},
                      WheelTurn{"stops_at_the_left", {120}, true, {0, 5}, {{0, 5}}}),
    [](const ::testing::TestParamInfo<WheelTurn>& info) { return std::string(info.param.name); });

// ---- press, drag and release

struct MousePath {
    const char* name;
    std::vector<Point> path;  // press, moves, release (client points)
    // Must not be empty: the test takes its last entry as the cell that ends up current.
    Cells selected;
};

class Mouse : public CursorTest, public ::testing::WithParamInterface<MousePath> {};

TEST_P(Mouse, PressDragAndRelease)
{
    const std::vector<Point>& path = GetParam().path;
    cursor.press(path.front());
    EXPECT_TRUE(cursor.dragging());
    // Only the points between the first and the last are moves. A path of two points therefore
    // presses and releases with no move at all.
    for (std::size_t i = 1; i + 1 < path.size(); ++i)
        cursor.move(path[i]);
    cursor.release(path.back());
    EXPECT_FALSE(cursor.dragging());
    EXPECT_EQ(owner.selected, GetParam().selected);
    EXPECT_EQ(cursor.current(), GetParam().selected.back());
}

// A release selects only after a move: pressing at (5, 5) and releasing at (45, 45) leaves just
// (0, 0). With a move to (25, 5) between them, the release adds (4, 2), its own cell.
INSTANTIATE_TEST_SUITE_P(
    Paths, Mouse,
    ::testing::Values(
        MousePath{"click", {{15, 25}, {15, 25}}, {{1, 1}}},
        MousePath{"strips_count_as_the_last_column_and_row", {{802, 482}, {802, 482}}, {{79, 23}}},
        MousePath{"moving_within_the_pressed_cell", {{5, 5}, {6, 6}, {7, 7}}, {{0, 0}, {0, 0}}},
        MousePath{"release_elsewhere_without_a_move", {{5, 5}, {45, 45}}, {{0, 0}}},
        MousePath{"drag_then_release_once_more", {{5, 5}, {25, 5}, {45, 45}}, {{0, 0}, {2, 0}, {4, 2}}},
        MousePath{"back_to_the_pressed_cell_still_reports_on_release",
                  {{5, 5}, {25, 5}, {5, 5}, {5, 5}},
                  {{0, 0}, {2, 0}, {0, 0}, {0, 0}}},
        MousePath{"outside_clamps_to_the_edge_cells",
                  {{405, 205}, {-40, -40}, {900, 900}, {-40, 900}},
                  {{40, 10}, {0, 0}, {79, 23}, {0, 23}}}),
    [](const ::testing::TestParamInfo<MousePath>& info) { return std::string(info.param.name); });

// Moves and releases count only within a drag, and only a press begins one, so a pointer passing
// over the grid selects nothing.
TEST_F(CursorTest, WithoutAPressMovesAndReleasesDoNothing)
{
    cursor.move({25, 5});
    cursor.release({45, 45});
    EXPECT_TRUE(owner.selected.empty());
    EXPECT_TRUE(owner.invalidated.empty());
}

// After the cancel the points (45, 45) and (65, 65) would be cells (4, 2) and (6, 3). Neither may
// show up, not even from the release that follows a real move.
TEST_F(CursorTest, ACancelledDragEndsWithoutARelease)
{
    cursor.press({5, 5});
    cursor.move({25, 5});
    cursor.cancelDrag();
    cursor.move({45, 45});
    cursor.release({65, 65});
    EXPECT_EQ(owner.selected, (Cells{{0, 0}, {2, 0}}));
    EXPECT_FALSE(cursor.dragging());
}

// ---- what a move repaints

enum class Action { Press, Drag, Release, KeyRight, ShiftPageDown, ShiftEnd, PageDown, Wheel, ShiftWheel };

struct Repaint {
    const char* name;
    Action action;
    // Compared in order: the cell being left comes before the one being entered, and each wheel
    // notch reports on its own.
    Rects invalidated;
};

class Repaints : public CursorTest, public ::testing::WithParamInterface<Repaint> {};

// From (10, 5), with the button down there for Drag and Release.
TEST_P(Repaints, TwoCellsOrTheBand)
{
    startAt({10, 5});
    const Action action = GetParam().action;
    // startAt has already released the button, so the drag needs a new press. What that press
    // selects is forgotten, to leave only the action's own calls.
    if (action == Action::Drag || action == Action::Release) {
        cursor.press(centreOf({10, 5}));
        owner.forget();
    }
    switch (action) {
    case Action::Press: cursor.press(centreOf({13, 7})); break;
    // A drag asks for one rectangle spanning both cells, columns 10 to 13 and rows 5 to 7, where a
    // press on the same cell asks for the two cells alone.
    case Action::Drag: cursor.move(centreOf({13, 7})); break;
    case Action::Release:
        // The move makes the release count, and its band is forgotten. The release then starts
        // from (13, 7), not (10, 5): columns 8 to 13 and rows 2 to 7 give {80, 40, 60, 120}.
        cursor.move(centreOf({13, 7}));
        owner.forget();
        cursor.release(centreOf({8, 2}));
        break;
    case Action::KeyRight: cursor.key(Key::Right, false, false); break;
    // Shift turns the two cells into a band. The page stops at row 23, so rows 5 to 23 make 19 *
    // 20 = 380 high.
    case Action::ShiftPageDown: cursor.key(Key::PageDown, false, true); break;
    case Action::ShiftEnd: cursor.key(Key::End, false, true); break;
    case Action::PageDown: cursor.key(Key::PageDown, false, false); break;
    // Two notches in one call are two moves, each with its own pair of cells. Cell (10, 6) is
    // therefore listed twice, first as entered and then as left.
    case Action::Wheel: cursor.wheel(-240, false, false); break;
    case Action::ShiftWheel: cursor.wheel(-240, false, true); break;
    }
    EXPECT_EQ(owner.invalidated, GetParam().invalidated);
}

// Cell (10, 5) is {100, 100, 10 x 20}.
INSTANTIATE_TEST_SUITE_P(
    Moves, Repaints,
    ::testing::Values(
        Repaint{"press_the_two_cells", Action::Press, {{100, 100, 10, 20}, {130, 140, 10, 20}}},
        Repaint{"drag_the_band", Action::Drag, {{100, 100, 40, 60}}},
        Repaint{"release_the_band", Action::Release, {{80, 40, 60, 120}}},
        Repaint{"arrow_the_two_cells", Action::KeyRight, {{100, 100, 10, 20}, {110, 100, 10, 20}}},
        Repaint{"page_down_the_two_cells", Action::PageDown, {{100, 100, 10, 20}, {100, 460, 10, 20}}},
        Repaint{"shift_page_down_the_band", Action::ShiftPageDown, {{100, 100, 10, 380}}},
        Repaint{"shift_end_the_band", Action::ShiftEnd, {{100, 100, 700, 20}}},
        Repaint{"wheel_the_two_cells_per_notch",
                Action::Wheel,
                {{100, 100, 10, 20}, {100, 120, 10, 20}, {100, 120, 10, 20}, {100, 140, 10, 20}}},
        Repaint{"shift_wheel_the_band", Action::ShiftWheel, {{100, 100, 10, 40}, {100, 120, 10, 40}}}),
    [](const ::testing::TestParamInfo<Repaint>& info) { return std::string(info.param.name); });

TEST_F(CursorTest, ChoosingTheCurrentCellAgainSelectsButRepaintsNothing)
{
    startAt({0, 5});
    cursor.key(Key::Left, false, false);
    cursor.press(centreOf({0, 5}));
    cursor.release(centreOf({0, 5}));
    // The key at the left edge and the press each select. The release adds nothing, because no
    // move came before it.
    EXPECT_EQ(owner.selected, (Cells{{0, 5}, {0, 5}}));
    EXPECT_TRUE(owner.invalidated.empty());
    EXPECT_EQ(owner.moves, 0);
}

TEST_F(CursorTest, EachMoveTellsTheOwnerOnce)
{
    // From (0, 0) the first key goes to (1, 0) and the second to (79, 0). Shift changes what is
    // repainted, not how often the owner is told.
    cursor.key(Key::Right, false, false);
    cursor.key(Key::End, false, true);
    cursor.wheel(-120, true, false);  // at the right edge: no move
    EXPECT_EQ(owner.moves, 2);
}

TEST_F(CursorTest, FocusChangesRepaintTheCurrentCell)
{
    startAt({6, 6});
    cursor.focusChanged();
    cursor.focusChanged();
    // Each call asks for the cell again; two in a row are not joined into one.
    EXPECT_EQ(owner.invalidated, (Rects{{60, 120, 10, 20}, {60, 120, 10, 20}}));
    EXPECT_TRUE(owner.selected.empty());
}

// The owner learns the starting cell this way, as a selection without a move or a repaint. Later
// calls stay silent.
TEST_F(CursorTest, CreatingTheHandleReportsTheFirstCellOnce)
{
    cursor.createHandle();
    cursor.createHandle();
    EXPECT_EQ(owner.selected, (Cells{{0, 0}}));
    EXPECT_TRUE(owner.invalidated.empty());
    EXPECT_EQ(owner.moves, 0);
}

TEST_F(CursorTest, ARefusedSelectionDoesNotMove)
{
    startAt({10, 5});
    owner.refuse = true;
    cursor.key(Key::Right, false, false);
    // Asks for (10, 6), not (11, 6): the refused key left the cursor at (10, 5), and the wheel
    // counts from there.
    cursor.wheel(-120, false, false);
    // A refused press still begins a drag, which is why the move and the release after it are
    // asked about too.
    cursor.press(centreOf({20, 20}));
    cursor.move(centreOf({30, 20}));
    cursor.release(centreOf({40, 20}));
    EXPECT_EQ(owner.selected, (Cells{{11, 5}, {10, 6}, {20, 20}, {30, 20}, {40, 20}}));
    EXPECT_EQ(cursor.current(), (Cell{10, 5}));
    EXPECT_TRUE(owner.invalidated.empty());
    EXPECT_EQ(owner.moves, 0);
}

TEST_F(CursorTest, AClickOnACellMarksItAsPressAndReleaseThereDo)
{
    startAt({3, 3});
    cursor.click({79, 23});
    EXPECT_EQ(owner.selected, (Cells{{79, 23}}));
    // The cell left and the cell entered, as for a press, and not the band between them.
    EXPECT_EQ(owner.invalidated, (Rects{{30, 60, 10, 20}, {790, 460, 10, 20}}));
    EXPECT_EQ(owner.moves, 1);
    EXPECT_EQ(cursor.current(), (Cell{79, 23}));
    EXPECT_FALSE(cursor.dragging());
}

// A reader marks a cell while the left button drags over others: the
// mark is made and the drag goes on from where the pointer is.
TEST_F(CursorTest, AClickWhileTheLeftButtonIsHeldLeavesTheDragGoing)
{
    cursor.press(centreOf({3, 3}));
    cursor.move(centreOf({4, 3}));
    owner.forget();
    cursor.click({40, 20});
    EXPECT_EQ(owner.selected, (Cells{{40, 20}}));
    EXPECT_EQ(cursor.current(), (Cell{40, 20}));
    EXPECT_TRUE(cursor.dragging());

    owner.forget();
    // The click has put the current cell at (40, 20), yet the next move selects the cell under the
    // pointer, without a new press.
    cursor.move(centreOf({5, 3}));
    EXPECT_EQ(owner.selected, (Cells{{5, 3}}));
    cursor.release(centreOf({6, 3}));
    EXPECT_EQ(owner.selected, (Cells{{5, 3}, {6, 3}}));
    EXPECT_EQ(cursor.current(), (Cell{6, 3}));
    EXPECT_FALSE(cursor.dragging());
}
