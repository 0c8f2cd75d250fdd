// The grid's picture: which rectangles come out changed after a drawing of
// the cells, and a row of cells with its silver lines as it goes on screen.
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
constexpr GridPicture::Pixel silverPixel = 0xFFC0C0C0;

constexpr Cell firstCell{0, 0};
constexpr Cell lastCell{ColCount - 1, RowCount - 1};

// A field of colours that the draw handler fills the cells with.
class Colours {
public:
    std::uint32_t& at(Cell c) { return colours_[std::size_t(c.row * ColCount + c.col)]; }

private:
    std::vector<std::uint32_t> colours_ = std::vector<std::uint32_t>(ColCount * RowCount, black);
};

class PictureTest : public ::testing::Test {
protected:
    // Draws the cells from first to last that `wanted` accepts, each filled
    // whole in its colour; returns the changed rectangles.
    template <typename Wanted>
    Rects drawCells(Cell first, Cell last, Wanted wanted)
    {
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
    for (int i = 0; i < count; ++i)
        cells.push_back({firstCol + 2 * i, row});
    return cells;
}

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

Cells withOneMore(Cells cells, Cell more)
{
    cells.push_back(more);
    return cells;
}

}  // namespace

struct Change {
    const char* name;
    Cells cells;
    Rects changed;
};

class ChangedRectangles : public PictureTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangedRectangles, RunsInARowMergeAndManyBecomeTheirBounds)
{
    drawAll();
    for (Cell c : GetParam().cells)
        colours.at(c) = aqua;
    EXPECT_EQ(drawAll(), GetParam().changed);
}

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
    Rects rows;
    for (int row = 0; row < RowCount; ++row)
        rows.push_back({0, row * RowHeight, ColCount * ColWidth, RowHeight});
    EXPECT_EQ(drawAll(), rows);
    EXPECT_EQ(drawn.size(), std::size_t(ColCount * RowCount));
    EXPECT_TRUE(drawAll().empty());
}

TEST_F(PictureTest, OnlyTheWantedCellsInTheRangeAreDrawn)
{
    drawAll();
    for (int col = 0; col < ColCount; ++col)
        for (int row = 0; row < RowCount; ++row)
            colours.at({col, row}) = aqua;
    drawn.clear();
    const auto wanted = [](Cell c) { return c.col != 6; };
    EXPECT_EQ(drawCells({4, 2}, {8, 3}, wanted),
              (Rects{{40, 40, 20, 20}, {70, 40, 20, 20}, {40, 60, 20, 20}, {70, 60, 20, 20}}));
    EXPECT_EQ(drawn, (Cells{{4, 2}, {5, 2}, {7, 2}, {8, 2}, {4, 3}, {5, 3}, {7, 3}, {8, 3}}));
}

TEST_F(PictureTest, AnUndrawnCellShowsTheBackground)
{
    drawAll();
    const Rects changed = picture.drawCells({3, 3}, {3, 3}, window, [](Cell) { return true; },
                                            [](Cell, const Rect&) {});
    EXPECT_EQ(changed, Rects{cellRect({3, 3})});
}

TEST_F(PictureTest, ForgottenCellsCountAsChanged)
{
    drawAll();
    // Touches cells (1, 0) to (2, 1): a corner of each.
    picture.forget({19, 19, 2, 2});
    EXPECT_EQ(drawAll(), (Rects{{10, 0, 20, 20}, {10, 20, 20, 20}}));
    picture.forget({-50, -50, 10, 10});  // outside the cells: nothing
    picture.forget({800, 0, 5, 484});    // the strip: nothing
    EXPECT_TRUE(drawAll().empty());
}

// ---- a row of cells on its way to the screen

struct RowPart {
    int row;
    int firstCol;
    int lastCol;
};

class WriteRow : public PictureTest, public ::testing::WithParamInterface<RowPart> {};

TEST_P(WriteRow, CellsWithSilverOnTheirRightColumnAndBottomRow)
{
    const RowPart part = GetParam();
    for (int col = 0; col < ColCount; ++col)
        colours.at({col, part.row}) = col % 2 ? aqua : black;
    drawAll();

    constexpr int stride = ColCount * ColWidth + 3;  // rows need not be packed
    constexpr GridPicture::Pixel untouched = 0x12345678;
    std::vector<GridPicture::Pixel> pixels(std::size_t(stride * RowHeight), untouched);
    picture.writeRow(part.row, part.firstCol, part.lastCol, pixels.data(), stride);

    for (int y = 0; y < RowHeight; ++y)
        for (int x = 0; x < stride; ++x) {
            const int col = x / ColWidth;
            GridPicture::Pixel expected = untouched;
            if (x < ColCount * ColWidth && col >= part.firstCol && col <= part.lastCol) {
                const bool line = x % ColWidth == ColWidth - 1 || y == RowHeight - 1;
                expected = line ? silverPixel : CellCanvas::opaque(col % 2 ? aqua : black);
            }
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
    const auto at = [&](int x, int y) { return pixels[std::size_t(y * ColCount * ColWidth + 20 + x)]; };
    EXPECT_EQ(at(0, 0), CellCanvas::opaque(aqua));
    EXPECT_EQ(at(8, 9), CellCanvas::opaque(aqua));
    EXPECT_EQ(at(9, 5), silverPixel);
    EXPECT_EQ(at(0, 10), CellCanvas::opaque(black));
    EXPECT_EQ(at(5, 19), silverPixel);
}
