// The grid's picture: which rectangles come out changed after a drawing of
// the cells, a row of cells with its silver lines as it goes on screen, and
// a paint step by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gridpicture.h"
#include "rules_printers.h"

using namespace tavrin;
using namespace tavrin::grid;

namespace {

using Rects = std::vector<Rect>;
using Cells = std::vector<Cell>;

constexpr std::uint32_t window = 0xFFFFFF;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t aqua = 0x00FFFF;
// A pixel has its top byte set, unlike the colours above. CellCanvas::opaque turns a colour into
// the pixel to compare with.
constexpr GridPicture::Pixel silverPixel = 0xFFC0C0C0;

constexpr Cell firstCell{0, 0};
constexpr Cell lastCell{ColCount - 1, RowCount - 1};

// A field of colours that the draw handler fills the cells with.
class Colours {
public:
    // Cells lie row after row, so (5, 3) is entry 3 * 80 + 5 = 245. The cell must be inside the
    // grid.
    std::uint32_t& at(Cell c) { return colours_[std::size_t(c.row * ColCount + c.col)]; }

private:
    // Round brackets are needed for a count and a value; in braces the two numbers would become a
    // list of two colours.
    std::vector<std::uint32_t> colours_ = std::vector<std::uint32_t>(ColCount * RowCount, black);
};

class PictureTest : public ::testing::Test {
protected:
    // Draws the cells from first to last that `wanted` accepts, each filled
    // whole in its colour; returns the changed rectangles.
    template <typename Wanted>
    Rects drawCells(Cell first, Cell last, Wanted wanted)
    {
        // `drawn` grows with every call, in the order the cells are asked for. Tests that compare
        // it clear it first or count after a single drawing.
        return picture.drawCells(first, last, window, wanted, [this](Cell cell, const Rect& rect) {
            drawn.push_back(cell);
            picture.canvas().setBrushColor(colours.at(cell));
            picture.canvas().fillRect(rect);
        });
    }
    Rects drawAll()
    {
        return drawCells(firstCell, lastCell, [](Cell) { return true; });
    }

    GridPicture picture;
    Colours colours;
    Cells drawn;
};

// ---- the rectangles that changed

// Every other cell of a row from firstCol on, count of them.
Cells everyOther(int row, int firstCol, int count)
{
    Cells cells;
    // The gaps keep each cell a run of its own. The last column is firstCol + 2 * (count - 1),
    // which must stay below 80: 40 cells from column 1 end at 79.
    for (int i = 0; i < count; ++i)
        cells.push_back({firstCol + 2 * i, row});
    return cells;
}

// One rectangle for each cell with nothing merged, so it matches the picture's answer only for
// cells that don't touch within a row.
Rects cellRects(const Cells& cells)
{
    Rects rects;
    for (Cell c : cells)
        rects.push_back(cellRect(c));
    return rects;
}

Cells wholeRow(int row)
{
    Cells cells;
    for (int col = 0; col < ColCount; ++col)
        cells.push_back({col, row});
    return cells;
}

// Takes the list by value and returns the longer copy, so the caller's own list stays as it was.
Cells withOneMore(Cells cells, Cell more)
{
    cells.push_back(more);
    return cells;
}

}  // namespace

struct Change {
    const char* name;
    // The cells that turn from black to aqua between two drawings. Their order has no effect on
    // the result: (5, 4) before (5, 3) still comes out by rows.
    Cells cells;
    Rects changed;
};

class ChangedRectangles : public PictureTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangedRectangles, RunsInARowMergeAndManyBecomeTheirBounds)
{
    // Gives the picture something to compare with. Without it the second drawing would report
    // every cell, not just the recoloured ones.
    drawAll();
    for (Cell c : GetParam().cells)
        colours.at(c) = aqua;
    EXPECT_EQ(drawAll(), GetParam().changed);
}

// Up to 32 rectangles are kept; one more and a single bounding rectangle replaces them. In the
// case of 33, columns 1 to 64 and rows 2 to 20 give 64 * 10 = 640 by 19 * 20 = 380 from (10, 40).
// A run never goes on into the next row, so (79, 3) and (0, 4) stay apart.
INSTANTIATE_TEST_SUITE_P(
    Fields, ChangedRectangles,
    ::testing::Values(
        Change{"none", {}, {}},
        Change{"one_cell", {{5, 3}}, {{50, 60, 10, 20}}},
        Change{"neighbours_in_a_row_merge", {{5, 3}, {6, 3}, {7, 3}}, {{50, 60, 30, 20}}},
        Change{"a_gap_splits", {{5, 3}, {7, 3}}, {{50, 60, 10, 20}, {70, 60, 10, 20}}},
        Change{"rows_stay_apart", {{5, 4}, {5, 3}}, {{50, 60, 10, 20}, {50, 80, 10, 20}}},
        Change{"a_run_to_the_rows_end", {{78, 3}, {79, 3}, {0, 4}}, {{780, 60, 20, 20}, {0, 80, 10, 20}}},
        Change{"a_whole_row_is_one_run", wholeRow(23), {{0, 460, 800, 20}}},
        Change{"thirty_two_rectangles_stay", everyOther(2, 0, 32), cellRects(everyOther(2, 0, 32))},
        Change{"thirty_three_become_their_bounds", withOneMore(everyOther(2, 2, 32), {1, 20}),
               {{10, 40, 640, 380}}},
        Change{"forty_in_one_row", everyOther(3, 1, 40), {{10, 60, 790, 20}}}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(PictureTest, TheFirstDrawingChangesEveryCellAndTheNextNone)
{
    // Each row merges into one run, and 24 runs are below the limit of 32, so they are not
    // replaced by their bounds.
    Rects rows;
    for (int row = 0; row < RowCount; ++row)
        rows.push_back({0, row * RowHeight, ColCount * ColWidth, RowHeight});
    EXPECT_EQ(drawAll(), rows);
    // Counted before the next drawAll, which would add another 1920 cells to the list.
    EXPECT_EQ(drawn.size(), std::size_t(ColCount * RowCount));
    EXPECT_TRUE(drawAll().empty());
}

TEST_F(PictureTest, OnlyTheWantedCellsInTheRangeAreDrawn)
{
    drawAll();
    // Every cell gets a new colour, so a cell drawn outside the range or against `wanted` would
    // show up among the changed ones.
    for (int col = 0; col < ColCount; ++col)
        for (int row = 0; row < RowCount; ++row)
            colours.at({col, row}) = aqua;
    drawn.clear();
    const auto wanted = [](Cell c) { return c.col != 6; };
    // Leaving out column 6 splits each row into columns 4 to 5 and 7 to 8, two runs of 20 pixels
    // starting at x 40 and x 70.
    EXPECT_EQ(drawCells({4, 2}, {8, 3}, wanted),
              (Rects{{40, 40, 20, 20}, {70, 40, 20, 20}, {40, 60, 20, 20}, {70, 60, 20, 20}}));
    EXPECT_EQ(drawn, (Cells{{4, 2}, {5, 2}, {7, 2}, {8, 2}, {4, 3}, {5, 3}, {7, 3}, {8, 3}}));
}

TEST_F(PictureTest, AnUndrawnCellShowsTheBackground)
{
    drawAll();
    // The handler draws nothing, yet the cell changes from black to the background colour. It must
    // be cleared before the handler runs, or the old black would remain and count as unchanged.
    const Rects changed = picture.drawCells({3, 3}, {3, 3}, window, [](Cell) { return true; },
                                            [](Cell, const Rect&) {});
    EXPECT_EQ(changed, Rects{cellRect({3, 3})});
}

TEST_F(PictureTest, ForgottenCellsCountAsChanged)
{
    drawAll();
    // Touches cells (1, 0) to (2, 1): a corner of each.
    picture.forget({19, 19, 2, 2});
    // The colours are the same as before, so forgetting alone makes these four cells count as
    // changed.
    EXPECT_EQ(drawAll(), (Rects{{10, 0, 20, 20}, {10, 20, 20, 20}}));
    // Rectangles outside are not pulled in to the nearest cell as cellAt does with points; that
    // would forget (0, 0) here and cells of column 79 below.
    picture.forget({-50, -50, 10, 10});  // outside the cells: nothing
    picture.forget({800, 0, 5, 484});    // the strip: nothing
    EXPECT_TRUE(drawAll().empty());
}

// ---- a row of cells on its way to the screen

struct RowPart {
    int row;
    int firstCol;
    // Included in the part, so 5 to 7 is three cells and 79 to 79 is one.
    int lastCol;
};

class WriteRow : public PictureTest, public ::testing::WithParamInterface<RowPart> {};

TEST_P(WriteRow, CellsWithSilverOnTheirRightColumnAndBottomRow)
{
    const RowPart part = GetParam();
    // Neighbouring columns differ in colour, so cells written one column off would be noticed.
    for (int col = 0; col < ColCount; ++col)
        colours.at({col, part.row}) = col % 2 ? aqua : black;
    drawAll();

    // Each line is 803 pixels apart for 800 pixels of cells. The last three of each line must keep
    // their old value.
    constexpr int stride = ColCount * ColWidth + 3;  // rows need not be packed
    constexpr GridPicture::Pixel untouched = 0x12345678;
    std::vector<GridPicture::Pixel> pixels(std::size_t(stride * RowHeight), untouched);
    // The pointer is to the start of the whole row, not of the part: with firstCol 5 the first
    // pixel written is at x 50.
    picture.writeRow(part.row, part.firstCol, part.lastCol, pixels.data(), stride);

    for (int y = 0; y < RowHeight; ++y)
        for (int x = 0; x < stride; ++x) {
            const int col = x / ColWidth;
            GridPicture::Pixel expected = untouched;
            if (x < ColCount * ColWidth && col >= part.firstCol && col <= part.lastCol) {
                // Silver covers the last column and the last line of each cell. In column 5 that
                // is x 59 at any height and all of y 19, while (58, 18) still has the cell's
                // colour.
                const bool line = x % ColWidth == ColWidth - 1 || y == RowHeight - 1;
                expected = line ? silverPixel : CellCanvas::opaque(col % 2 ? aqua : black);
            }
            // Stops at the first wrong pixel; otherwise one mistake could print up to 803 * 20 =
            // 16060 failures.
            ASSERT_EQ(pixels[std::size_t(y * stride + x)], expected) << "x " << x << ", y " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Parts, WriteRow,
                         ::testing::Values(RowPart{0, 0, 79}, RowPart{7, 5, 7}, RowPart{23, 79, 79},
                                           RowPart{23, 0, 0}));

TEST_F(PictureTest, APartFillShowsUnderTheLines)
{
    drawAll();
    picture.drawCells({2, 0}, {2, 0}, window, [](Cell) { return true; }, [this](Cell, const Rect& rect) {
        picture.canvas().setBrushColor(black);
        picture.canvas().fillRect(rect);
        picture.canvas().setBrushColor(aqua);
        picture.canvas().fillRect({rect.left, rect.top, ColWidth, 10});  // the top half, under the right line
    });
    std::vector<GridPicture::Pixel> pixels(std::size_t(ColCount * ColWidth * RowHeight));
    picture.writeRow(0, 2, 2, pixels.data(), ColCount * ColWidth);
    // Takes coordinates within the cell: column 2 starts at x 20 of the row buffer.
    const auto at = [&](int x, int y) { return pixels[std::size_t(y * ColCount * ColWidth + 20 + x)]; };
    EXPECT_EQ(at(0, 0), CellCanvas::opaque(aqua));
    // The last aqua pixel before both the right line and the lower half; the black begins at y 10.
    EXPECT_EQ(at(8, 9), CellCanvas::opaque(aqua));
    EXPECT_EQ(at(9, 5), silverPixel);
    EXPECT_EQ(at(0, 10), CellCanvas::opaque(black));
    EXPECT_EQ(at(5, 19), silverPixel);
}

// ---- one paint, step by step, through a recording toolkit

namespace {

// Fills every cell in its colour and notes what it was asked.
class RecordingOwner final : public GridOwner {
public:
    // Both are kept as references, so they must outlive the owner. The picture has to be the one
    // being painted, since drawCell fills through its canvas.
    RecordingOwner(GridPicture& picture, Colours& colours) : picture_(picture), colours_(colours) {}
    void drawCell(int aCol, int aRow, const Rect& aRect, DrawState aState) override
    {
        drawn.push_back({aCol, aRow});
        // A later drawing without a state does not remove an earlier entry, so the map must be
        // cleared between paints that are compared.
        if (aState != 0)
            states[{aCol, aRow}] = aState;
        picture_.canvas().setBrushColor(colours_.at({aCol, aRow}));
        picture_.canvas().fillRect(aRect);
    }
    void selectCell(int, int, bool&) override {}

    Cells drawn;
    std::map<std::pair<int, int>, DrawState> states;  // the cells drawn in a state other than none

private:
    GridPicture& picture_;
    Colours& colours_;
};

// A screen that notes every call; updateNow paints the rectangles' bounds
// at once, as a toolkit does, on screen.
class RecordingScreen final : public GridPicture::Screen {
public:
    RecordingScreen(GridPicture& picture, GridPicture::Drawing& drawing) : picture_(picture), drawing_(drawing) {}

    void fill(const Rect& part) override { fills.push_back(part); }
    // Touching the region anywhere is enough; the cell need not lie wholly inside. With no region
    // set the answer is false.
    bool inRegion(const Rect& cell) override
    {
        for (const Rect& r : region)
            if (!r.intersected(cell).isEmpty())
                return true;
        return false;
    }
    // Every row gets the same buffer, so it holds only the row written last. Its lines are packed,
    // 800 pixels apart.
    GridPicture::RowBuffer rowBuffer() override { return {rows.data(), ColCount * ColWidth}; }
    void blitRow(const Rect& band, int row) override { blits.push_back({band, row}); }
    void updateNow(const std::vector<Rect>& rects) override
    {
        updated = rects;
        // Needs at least one rectangle, so a repaint that finds nothing changed must not call
        // updateNow at all.
        Rect bounds = rects.front();
        for (const Rect& r : rects)
            bounds = bounds.united(r);
        // Runs while repaintNow is still at work, so the picture must cope with being painted from
        // within its own call.
        picture_.paint(*this, drawing_, {bounds}, false, true);
    }

    Rects region;  // what a scattered paint paints
    Rects fills;
    std::vector<std::pair<Rect, int>> blits;
    Rects updated;
    std::vector<GridPicture::Pixel> rows =
        std::vector<GridPicture::Pixel>(std::size_t(ColCount * ColWidth * RowHeight));

private:
    GridPicture& picture_;
    GridPicture::Drawing& drawing_;
};

constexpr Rect wholeClient{0, 0, 805, 484};

}  // namespace

class PaintTest : public PictureTest {
protected:
    void paint(const Rect& area, bool onScreen = true) { picture.paint(screen, drawing, {area}, false, onScreen); }
    // Leaves `region` and the row buffer alone; a test that paints scattered areas sets the region
    // itself.
    void forgetCalls()
    {
        owner.drawn.clear();
        owner.states.clear();
        screen.fills.clear();
        screen.blits.clear();
        screen.updated.clear();
    }

    RecordingOwner owner{picture, colours};
    // The screen below keeps a reference to this, so a change a test makes here also reaches the
    // paints that updateNow starts. It must be declared between the owner it points to and the
    // screen.
    GridPicture::Drawing drawing{&owner, {0, 0}, false, window};
    RecordingScreen screen{picture, drawing};
};

TEST_F(PaintTest, ARepaintNowDrawsEachCellOnceAndPutsOnlyTheChangedOnScreen)
{
    // Puts the black cells on screen first, so that only the two recoloured ones are left to
    // update.
    paint(wholeClient);
    colours.at({5, 3}) = aqua;
    colours.at({60, 20}) = aqua;
    forgetCalls();
    picture.repaintNow(screen, drawing);
    EXPECT_EQ(owner.drawn.size(), std::size_t(ColCount * RowCount));  // none again in the paint it caused
    EXPECT_EQ(screen.updated, (Rects{{50, 60, 10, 20}, {600, 400, 10, 20}}));
    // The paint copies the rows of the bounds: rows 3 to 20, columns 5 to 60.
    ASSERT_EQ(screen.blits.size(), std::size_t(18));
    EXPECT_EQ(screen.blits.front(), std::make_pair(Rect{50, 60, 560, 20}, 3));
    EXPECT_EQ(screen.blits.back(), std::make_pair(Rect{50, 400, 560, 20}, 20));
    // The buffer still holds row 20, the last one copied. Index 605 is in its top line, 5 pixels
    // into column 60.
    EXPECT_EQ(screen.rows[std::size_t(600 + 5)], CellCanvas::opaque(aqua));  // row 20, column 60

    forgetCalls();
    picture.repaintNow(screen, drawing);  // nothing changed: nothing put on screen
    EXPECT_TRUE(screen.updated.empty());
    EXPECT_TRUE(screen.blits.empty());
    forgetCalls();
    paint(cellRect({2, 2}));  // a paint of its own draws again
    EXPECT_EQ(owner.drawn, (Cells{{2, 2}}));
}

TEST_F(PaintTest, APaintElsewhereDoesNotCountAsShown)
{
    paint(wholeClient);
    // The cells are drawn but not counted as being on screen, so the next repaintNow reports them
    // although their colours never changed. They are columns 1 and 2 of row 1, merged into {10,
    // 20, 20, 20}.
    paint({15, 25, 10, 10}, false);  // cells (1, 1), (2, 1)
    forgetCalls();
    picture.repaintNow(screen, drawing);
    EXPECT_EQ(screen.updated, (Rects{{10, 20, 20, 20}}));
    forgetCalls();
    paint({15, 25, 10, 10}, true);
    picture.repaintNow(screen, drawing);
    EXPECT_TRUE(screen.updated.empty());
}

TEST_F(PaintTest, AScatteredPaintDrawsTheCellsInTheRegionAndFillsTheStripsItTouches)
{
    paint(wholeClient);
    forgetCalls();
    // One area whose region is a corner cell and the strips' corner.
    screen.region = {cellRect({79, 0}), {790, 470, 15, 14}};
    // The area covers all of column 79, but only the cells the region touches are drawn: (79, 0),
    // and (79, 23), whose y 460 to 479 meets the region from y 470.
    picture.paint(screen, drawing, {{790, 0, 15, 484}}, true, true);
    EXPECT_EQ(owner.drawn, (Cells{{79, 0}, {79, 23}}));
    // The strips are cut to the area, not to the region: the right one is whole, the bottom one
    // only x 790 to 799.
    EXPECT_EQ(screen.fills, (Rects{{800, 0, 5, 484}, {790, 480, 10, 4}}));
    // Copying goes by the area too, so all 24 rows are copied although two cells were drawn.
    EXPECT_EQ(screen.blits.size(), std::size_t(RowCount));
}

TEST_F(PaintTest, PartsFarApartAreCopiedEachOnItsOwn)
{
    paint(wholeClient);
    forgetCalls();
    screen.region = {cellRect({0, 0}), cellRect({79, 23})};
    picture.paint(screen, drawing, screen.region, true, true);
    EXPECT_EQ(owner.drawn, (Cells{{0, 0}, {79, 23}}));
    // One copy of a single cell for each part. Joining the two corners into their bounds would
    // have copied 24 whole rows.
    EXPECT_EQ(screen.blits, (std::vector<std::pair<Rect, int>>{{cellRect({0, 0}), 0}, {cellRect({79, 23}), 23}}));
    EXPECT_TRUE(screen.fills.empty());
}

TEST_F(PaintTest, TheCurrentCellIsDrawnSelectedAndFocusedWithTheGrid)
{
    drawing.current = {7, 4};
    paint(wholeClient);
    EXPECT_EQ(owner.states, (std::map<std::pair<int, int>, DrawState>{{{7, 4}, Selected}}));
    forgetCalls();
    drawing.gridFocused = true;
    picture.forget(wholeClient);
    paint(wholeClient);
    // Focus is added to the selected state and does not replace it, and only the current cell has
    // a state at all.
    EXPECT_EQ(owner.states, (std::map<std::pair<int, int>, DrawState>{{{7, 4}, Selected | Focused}}));
}
