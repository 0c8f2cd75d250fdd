// What a grid puts on screen, without a toolkit: its cells as the owner last
// filled them (a CellCanvas), which of them changed since, and rows of cells
// with their silver lines, ready to be copied to the screen. Its paint() and
// repaintNow() are the grid's painting, step by step; the toolkit only
// fills, tests its region and copies rows.
#pragma once

#include <cstdint>
#include <vector>

#include "cellcanvas.h"
#include "geometry.h"
#include "gridgeometry.h"
#include "gridowner.h"

namespace tavrin::grid {

// Beyond this many rectangles of changed cells, their bounding rectangle is
// cheaper to put on screen than the rectangles one by one.
constexpr int ManyRectangles = 32;

class GridPicture {
public:
    using Pixel = CellCanvas::Pixel;

    GridPicture() : canvas_(ColCount, RowCount, {ColWidth, RowHeight}) {}

    // One row of cells on its way to the screen: allCells.width pixels
    // wide, RowHeight high, pixel rows stride apart.
    struct RowBuffer {
        Pixel* pixels = nullptr;
        int stride = 0;
    };

    // What only the toolkit can do while the grid paints.
    class Screen {
    public:
        // Fills part of a strip beside the cells in the window's colour.
        virtual void fill(const Rect& part) = 0;
        // Whether a cell touches the region being painted; asked only when
        // the area holds more than that region.
        virtual bool inRegion(const Rect& cell) = 0;
        virtual RowBuffer rowBuffer() = 0;
        // Copies band (client coordinates, within one row of cells) from
        // the row buffer, which holds that row, to the screen.
        virtual void blitRow(const Rect& band, int row) = 0;
        // Has the rectangles painted on screen before it returns.
        virtual void updateNow(const std::vector<Rect>& rects) = 0;

    protected:
        ~Screen() = default;
    };

    // Who fills the cells, and the grid's state they are drawn in.
    struct Drawing {
        GridOwner* owner = nullptr;  // none: cells stay in the background
        Cell current;
        bool gridFocused = false;
        std::uint32_t background = 0;  // the window's colour, 0x00RRGGBB
    };

    // Where the owner's cell handler fills its cell.
    CellCanvas& canvas() { return canvas_; }

    // Paints the parts of the client area (client coordinates): the strips
    // they touch, then their cells, drawn through the owner (when
    // scattered, only those the toolkit finds in its region) unless
    // repaintNow() has just drawn them all, then copied to the screen row
    // by row, part by part. A paint that goes anywhere but the screen does
    // not count as shown.
    void paint(Screen& screen, const Drawing& drawing, const std::vector<Rect>& parts, bool scattered, bool onScreen);

    // Draws every cell through the owner, then has those that came out
    // different painted before it returns (nothing when none did).
    void repaintNow(Screen& screen, const Drawing& drawing);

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
    std::vector<Rect> drawThrough(const Drawing& drawing, Cell first, Cell last, Screen* region);

    CellCanvas canvas_;
    bool cellsDrawn_ = false;  // repaintNow() has just drawn every cell
};

}  // namespace tavrin::grid
