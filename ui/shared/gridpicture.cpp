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

std::vector<Rect> GridPicture::drawThrough(const Drawing& drawing, Cell first, Cell last, Screen* region)
{
    const auto wanted = [region](Cell cell) { return !region || region->inRegion(cellRect(cell)); };
    const auto draw = [&drawing](Cell cell, const Rect& rect) {
        if (drawing.owner)
            drawing.owner->drawCell(cell.col, cell.row, rect, drawState(cell, drawing.current, drawing.gridFocused));
    };
    return drawCells(first, last, drawing.background, wanted, draw);
}

void GridPicture::paint(Screen& screen, const Drawing& drawing, const std::vector<Rect>& parts, bool scattered,
                        bool onScreen)
{
    constexpr Rect client{0, 0, clientSize.width, clientSize.height};
    Rect cells;  // the cells of all parts, as one rectangle
    for (const Rect& part : parts) {
        const Rect wanted = part.intersected(client);
        for (const Rect& strip : {rightStrip, bottomStrip}) {
            const Rect fill = strip.intersected(wanted);
            if (!fill.isEmpty())
                screen.fill(fill);
        }
        const Rect partCells = wanted.intersected(allCells);
        if (!partCells.isEmpty())
            cells = cells.isEmpty() ? partCells : cells.united(partCells);
    }
    if (cells.isEmpty())
        return;
    if (!cellsDrawn_)
        drawThrough(drawing, firstCellOf(cells), lastCellOf(cells), scattered ? &screen : nullptr);

    // A row of cells at a time, with its lines; each part on its own, so
    // that far-apart parts do not copy everything between them.
    const RowBuffer rows = screen.rowBuffer();
    for (const Rect& part : parts) {
        const Rect partCells = part.intersected(allCells);
        if (partCells.isEmpty())
            continue;
        const Cell first = firstCellOf(partCells);
        const Cell last = lastCellOf(partCells);
        for (int row = first.row; row <= last.row; ++row) {
            writeRow(row, first.col, last.col, rows.pixels, rows.stride);
            screen.blitRow(bandRect({first.col, row}, {last.col, row}).intersected(partCells), row);
        }
        // The picture records what is on screen; a picture made elsewhere
        // (a print, a grab) must not count as shown.
        if (!onScreen)
            forget(partCells);
    }
}

void GridPicture::repaintNow(Screen& screen, const Drawing& drawing)
{
    const std::vector<Rect> changed = drawThrough(drawing, {0, 0}, {ColCount - 1, RowCount - 1}, nullptr);
    if (changed.empty())
        return;
    // The toolkit paints the changed cells (and whatever else is due) right
    // away; that paint finds them drawn.
    cellsDrawn_ = true;
    screen.updateNow(changed);
    cellsDrawn_ = false;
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
