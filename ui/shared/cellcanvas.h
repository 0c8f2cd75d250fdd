// The canvas on which a grid's owner fills its cells, and the grid's picture
// of them kept between paints. The picture holds one colour per cell (and
// the pixels of a cell that was not filled whole), so a fill that changes
// nothing writes nothing, and the grid learns which cells differ from what
// it last put on screen.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry.h"

namespace tavrin {

class CellCanvas {
public:
    // 0xFFRRGGBB: opaque, laid out as both toolkits' 32-bit pictures are.
    using Pixel = std::uint32_t;
    static constexpr Pixel opaque(std::uint32_t rgb) { return rgb | 0xFF000000u; }

    CellCanvas(int colCount, int rowCount, Size cellSize);

    // What a drawCell handler uses: a brush colour (0x00RRGGBB) and a
    // rectangle fill, in the grid's client coordinates, clipped to the cell
    // being drawn.
    void setBrushColor(std::uint32_t rgb) { brush_ = opaque(rgb); }
    Pixel brushColor() const { return brush_; }
    void fillRect(const Rect& rect);

    // What the grid uses. A cell starts in the background colour, which is
    // also the brush; endCell() says whether it now differs from the last
    // time it was drawn.
    void beginCell(int col, int row, std::uint32_t background);
    bool endCell();
    // The pixels of a row's cells from firstCol to lastCol, written into a
    // picture of one row of cells, whose pixel rows lie stride apart.
    void writeRow(int row, int firstCol, int lastCol, Pixel* target, int stride) const;
    // Counts a cell as changed the next time it is drawn.
    void forget(int col, int row);

private:
    using Pixels = std::vector<Pixel>;
    // Markers in colours_, never an opaque colour.
    static constexpr Pixel unknown = 0;     // differs from every fill
    static constexpr Pixel keptPixels = 1;  // the cell's pixels are in pixels_

    int index(int col, int row) const { return row * colCount_ + col; }
    void fillPart(const Rect& part);

    int colCount_;
    Size cellSize_;
    // Per cell, the colour it is filled with, or a marker; pixels_ holds
    // the pixels of cells that were not filled whole.
    std::vector<Pixel> colours_;
    std::vector<std::unique_ptr<Pixels>> pixels_;

    // The cell being drawn.
    Rect cell_;
    int cellIndex_ = 0;
    Pixel brush_ = opaque(0);
    Pixel fill_ = 0;        // the colour of the last fill that covered the cell
    bool partial_ = false;  // a smaller fill since then: scratch_ holds the cell
    Pixels scratch_;
};

}  // namespace tavrin
