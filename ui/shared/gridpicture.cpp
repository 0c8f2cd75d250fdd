#include "gridpicture.h"

#include <algorithm>

#include "palette.h"

namespace tavrin::grid {

std::vector<Rect> GridPicture::fewRectangles(std::vector<Rect> rects)
{
    if (int(rects.size()) <= ManyRectangles)
        return rects;
    Rect bounds = rects.front();
    for (const Rect& r : rects)
        bounds = bounds.united(r);
    return {bounds};
}

void GridPicture::forget(const Rect& area)
{
    const Rect cells = area.intersected(allCells);
    if (cells.isEmpty())
        return;
    const Cell first = firstCellOf(cells);
    const Cell last = lastCellOf(cells);
    for (int row = first.row; row <= last.row; ++row)
        for (int col = first.col; col <= last.col; ++col)
            canvas_.forget(col, row);
}

void GridPicture::writeRow(int row, int firstCol, int lastCol, Pixel* target, int stride) const
{
    canvas_.writeRow(row, firstCol, lastCol, target, stride);
    // The lines go over the cells: each cell's right pixel column, then its
    // bottom pixel row.
    const Pixel line = CellCanvas::opaque(palette::silver);
    for (int y = 0; y < RowHeight - 1; ++y) {
        Pixel* pixels = target + y * stride;
        for (int col = firstCol; col <= lastCol; ++col)
            pixels[col * ColWidth + ColWidth - 1] = line;
    }
    Pixel* bottom = target + (RowHeight - 1) * stride;
    std::fill(bottom + firstCol * ColWidth, bottom + (lastCol + 1) * ColWidth, line);
}

}  // namespace tavrin::grid
