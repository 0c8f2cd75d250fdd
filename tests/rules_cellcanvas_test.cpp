// The grid's canvas on its own: what a handler's fills leave in a cell, and
// when a cell counts as changed since it was last drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cellcanvas.h"

using tavrin::CellCanvas;
using tavrin::Rect;

namespace {

constexpr tavrin::Size cellSize{10, 20};
// Brush colours 0x00RRGGBB, and the pixels they leave.
constexpr std::uint32_t window = 0xF0F0F0;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t blue = 0x0000FF;
constexpr CellCanvas::Pixel windowPixel = CellCanvas::opaque(window);
constexpr CellCanvas::Pixel redPixel = CellCanvas::opaque(red);
constexpr CellCanvas::Pixel bluePixel = CellCanvas::opaque(blue);

struct Fill {
    Rect rect;  // client coordinates
    std::uint32_t colour;
};

// Draws cell (1, 0) of a 3 x 1 canvas with the given fills; returns whether
// it changed.
bool draw(CellCanvas& canvas, const std::vector<Fill>& fills)
{
    canvas.beginCell(1, 0, window);
    for (const Fill& fill : fills) {
        canvas.setBrushColor(fill.colour);
        canvas.fillRect(fill.rect);
    }
    return canvas.endCell();
}

// Cell (1, 0)'s pixels, as the grid gathers them into a row.
std::vector<CellCanvas::Pixel> pixels(const CellCanvas& canvas)
{
    std::vector<CellCanvas::Pixel> row(3 * 10 * 20);
    canvas.writeRow(0, 1, 1, row.data(), 30);
    std::vector<CellCanvas::Pixel> cell;
    for (int y = 0; y < 20; ++y)
        cell.insert(cell.end(), row.begin() + y * 30 + 10, row.begin() + y * 30 + 20);
    return cell;
}

int count(const std::vector<CellCanvas::Pixel>& cell, CellCanvas::Pixel colour)
{
    return int(std::count(cell.begin(), cell.end(), colour));
}

constexpr Rect whole{10, 0, 10, 20};

}  // namespace

TEST(CellCanvas, AWholeFillChangesTheCellOnlyWhenItsColourDoes)
{
    CellCanvas canvas(3, 1, cellSize);
    EXPECT_TRUE(draw(canvas, {{whole, red}}));  // first drawing: changed
    EXPECT_FALSE(draw(canvas, {{whole, red}}));
    EXPECT_FALSE(draw(canvas, {{{-40, -50, 110, 120}, red}}));  // larger, clipped: the same
    EXPECT_TRUE(draw(canvas, {{whole, blue}}));
    EXPECT_EQ(count(pixels(canvas), bluePixel), 200);
}

TEST(CellCanvas, AnUndrawnCellShowsTheBackground)
{
    CellCanvas canvas(3, 1, cellSize);
    draw(canvas, {{whole, red}});
    EXPECT_TRUE(draw(canvas, {}));
    EXPECT_EQ(count(pixels(canvas), windowPixel), 200);
    EXPECT_FALSE(draw(canvas, {{{40, 0, 10, 20}, red}}));  // beside the cell: nothing
}

TEST(CellCanvas, APartFillIsKeptPixelForPixel)
{
    CellCanvas canvas(3, 1, cellSize);
    constexpr Rect quarter{10, 0, 5, 10};
    EXPECT_TRUE(draw(canvas, {{whole, blue}, {quarter, red}}));
    const std::vector<CellCanvas::Pixel> cell = pixels(canvas);
    EXPECT_EQ(count(cell, redPixel), 50);
    EXPECT_EQ(cell[0], redPixel);
    EXPECT_EQ(cell[5], bluePixel);
    EXPECT_EQ(cell[10 * 10], bluePixel);
    EXPECT_FALSE(draw(canvas, {{whole, blue}, {quarter, red}}));
    EXPECT_TRUE(draw(canvas, {{whole, blue}, {quarter.translated(1, 0), red}}));
    // A part on the background, then a whole fill over everything.
    EXPECT_TRUE(draw(canvas, {{quarter, red}}));
    EXPECT_EQ(count(pixels(canvas), windowPixel), 150);
    EXPECT_TRUE(draw(canvas, {{quarter, red}, {whole, blue}}));
    EXPECT_EQ(count(pixels(canvas), bluePixel), 200);
}

TEST(CellCanvas, AForgottenCellCountsAsChanged)
{
    CellCanvas canvas(3, 1, cellSize);
    draw(canvas, {{whole, red}});
    canvas.forget(1, 0);
    EXPECT_TRUE(draw(canvas, {{whole, red}}));
    EXPECT_FALSE(draw(canvas, {{whole, red}}));
}

TEST(CellCanvas, NeighboursAreLeftAlone)
{
    CellCanvas canvas(3, 1, cellSize);
    for (int col = 0; col < 3; ++col) {
        canvas.beginCell(col, 0, window);
        canvas.setBrushColor(col == 1 ? red : blue);
        canvas.fillRect({0, 0, 30, 20});  // covers all three, clipped to each
        canvas.endCell();
    }
    std::vector<CellCanvas::Pixel> row(3 * 10 * 20);
    canvas.writeRow(0, 0, 2, row.data(), 30);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(row[std::size_t(y * 30 + x)], x / 10 == 1 ? redPixel : bluePixel) << x << ", " << y;
}
