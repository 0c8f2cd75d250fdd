// What a grid puts on screen, without a toolkit: its cells as the owner last
// filled them (a CellCanvas), which of them changed since, and rows of cells
// with their silver lines, ready to be copied to the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "cellcanvas.h"
#include "geometry.h"
#include "gridgeometry.h"

namespace tavrin::grid {

// Beyond this many rectangles of changed cells, their bounding rectangle is
// cheaper to put on screen than the rectangles one by one.
constexpr int ManyRectangles = 32;

class GridPicture {
public:
    using Pixel = CellCanvas::Pixel;

    GridPicture() : canvas_(ColCount, RowCount, {ColWidth, RowHeight}) {}

    // Where the owner's cell handler fills its cell.
    CellCanvas& canvas() { return canvas_; }

    // Draws the cells from first to last, row by row, for which wanted(cell)
    // holds, each through draw(cell, rect) on canvas() after the canvas was
    // set to the background colour (0x00RRGGBB). Returns the rectangles of
    // the cells that came out different (neighbours in a row merged into
    // one), or their bounding rectangle alone when there are many.
    template <typename Wanted, typename Draw>
    std::vector<Rect> drawCells(Cell first, Cell last, std::uint32_t background, Wanted wanted, Draw draw)
    {
        std::vector<Rect> changed;
        for (int row = first.row; row <= last.row; ++row) {
            int runStart = -1;
            for (int col = first.col; col <= last.col + 1; ++col) {
                bool differs = false;
                if (col <= last.col && wanted(Cell{col, row})) {
                    canvas_.beginCell(col, row, background);
                    draw(Cell{col, row}, cellRect({col, row}));
                    differs = canvas_.endCell();
                }
                if (differs && runStart < 0)
                    runStart = col;
                if (!differs && runStart >= 0) {
                    changed.push_back(bandRect({runStart, row}, {col - 1, row}));
                    runStart = -1;
                }
            }
        }
        return fewRectangles(std::move(changed));
    }

    // Every cell a rectangle touches counts as changed the next time it is
    // drawn (it was painted somewhere other than the screen).
    void forget(const Rect& area);

    // The row's cells from firstCol to lastCol with their lines, into a
    // picture one row of cells high whose pixel rows lie stride apart; the
    // cell of column c starts at pixel c * ColWidth.
    void writeRow(int row, int firstCol, int lastCol, Pixel* target, int stride) const;

private:
    static std::vector<Rect> fewRectangles(std::vector<Rect> rects);

    CellCanvas canvas_;
};

}  // namespace tavrin::grid
