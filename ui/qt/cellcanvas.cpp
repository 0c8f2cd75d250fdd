/*
 * Draws one cell at a time between beginCell() and endCell(), and keeps the result so that the
 * caller learns whether the cell changed. While fills cover the whole cell, only a colour is
 * noted; the first smaller fill moves the drawing into scratch_, and endCell() stores either the
 * colour or a copy of those pixels. writeRow() later turns the stored state of one row into
 * pixels.
 */
#include "cellcanvas.h"

#include <algorithm>
#include <cstring>

CellCanvas::CellCanvas(int colCount, int rowCount, QSize cellSize)
    : colCount_(colCount),
      cellSize_(cellSize),
      colours_(std::size_t(colCount * rowCount), unknown),
      pixels_(std::size_t(colCount * rowCount)),
      scratch_(std::size_t(cellSize.width() * cellSize.height()))
{
}

void CellCanvas::beginCell(int col, int row, QRgb background)
{
    cell_ = QRect(QPoint(col * cellSize_.width(), row * cellSize_.height()), cellSize_);
    cellIndex_ = index(col, row);
    setBrushColor(background);
    // Taken from brush_ because setBrushColor() forces the alpha to 0xFF; an opaque colour can't
    // equal the markers 0 and 1 in colours_.
    fill_ = brush_;
    partial_ = false;
}

void CellCanvas::fillRect(const QRect& rect)
{
    // The usual case: the whole cell in one colour, nothing written yet.
    if (rect.contains(cell_)) {
        fill_ = brush_;
        partial_ = false;
        return;
    }
    const QRect part = rect & cell_;
    if (!part.isEmpty())
        fillPart(part.translated(-cell_.topLeft()));
}

void CellCanvas::fillPart(const QRect& part)
{
    const int width = cellSize_.width();
    // Only the first smaller fill lays down fill_; a later one must keep what is already in
    // scratch_.
    if (!partial_) {
        std::fill(scratch_.begin(), scratch_.end(), fill_);
        partial_ = true;
    }
    for (int y = part.top(); y <= part.bottom(); ++y)
        std::fill_n(scratch_.begin() + y * width + part.left(), part.width(), brush_);
}

bool CellCanvas::endCell()
{
    QRgb& colour = colours_[std::size_t(cellIndex_)];
    std::unique_ptr<Pixels>& pixels = pixels_[std::size_t(cellIndex_)];
    if (!partial_) {
        if (colour == fill_)
            return false;
        colour = fill_;
        pixels.reset();
        return true;
    }
    // A forgotten cell may still own pixels; its marker differs, so it counts as changed and the
    // buffer is reused.
    if (colour == keptPixels && *pixels == scratch_)
        return false;
    if (pixels)
        *pixels = scratch_;
    else
        pixels = std::make_unique<Pixels>(scratch_);
    colour = keptPixels;
    return true;
}

void CellCanvas::forget(int col, int row) { colours_[std::size_t(index(col, row))] = unknown; }

void CellCanvas::writeRow(int row, int firstCol, int lastCol, QRgb* target, int stride) const
{
    // Most cells are one colour: their first pixel row, copied down, is
    // the whole cell. Kept pixels then go over their own cells.
    const int width = cellSize_.width();
    const int height = cellSize_.height();
    QRgb* const top = target + firstCol * width;
    QRgb* first = top;
    for (int col = firstCol; col <= lastCol; ++col, first += width)
        std::fill_n(first, width, colours_[std::size_t(index(col, row))]);
    // Only the asked columns are copied: columns 2 to 4 of 10-pixel cells are 30 pixels starting
    // 20 in, and the rest of each pixel row stays untouched.
    const std::size_t rowBytes = std::size_t(first - top) * sizeof(QRgb);
    for (int y = 1; y < height; ++y)
        std::memcpy(top + y * stride, top, rowBytes);

    for (int col = firstCol; col <= lastCol; ++col) {
        const std::size_t i = std::size_t(index(col, row));
        if (colours_[i] != keptPixels)
            continue;
        const QRgb* pixels = pixels_[i]->data();
        QRgb* cell = target + col * width;
        for (int y = 0; y < height; ++y, cell += stride, pixels += width)
            std::copy_n(pixels, width, cell);
    }
}
