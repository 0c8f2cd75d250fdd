// The canvas on which a grid's owner fills its cells, and the grid's picture
// of them kept between paints. The picture holds one colour per cell (and
// the pixels of a cell that was not filled whole), so a fill that changes
// nothing writes nothing, and the grid learns which cells differ from what
// it last put on screen.
#pragma once

#include <QColor>
#include <QRect>
#include <QRgb>

#include <memory>
#include <vector>

class CellCanvas {
public:
    CellCanvas(int colCount, int rowCount, QSize cellSize);

    // What a drawCell handler uses: a brush colour and a rectangle fill, in
    // the grid's client coordinates, clipped to the cell being drawn.
    void setBrushColor(QRgb colour) { brush_ = colour | 0xFF000000u; }
    void setBrushColor(const QColor& colour) { setBrushColor(colour.rgb()); }
    QRgb brushColor() const { return brush_; }
    void fillRect(const QRect& rect);

    // What the grid uses. A cell starts in the background colour, which is
    // also the brush; endCell() says whether it now differs from the last
    // time it was drawn.
    void beginCell(int col, int row, QRgb background);
    bool endCell();
    // The pixels of a row's cells from firstCol to lastCol, written into a
    // picture of one row of cells, whose pixel rows lie stride apart.
    void writeRow(int row, int firstCol, int lastCol, QRgb* target, int stride) const;
    // Counts every cell as changed the next time it is drawn.
    void forget(int col, int row);

private:
    using Pixels = std::vector<QRgb>;
    // Markers in colours_, never an opaque colour.
    static constexpr QRgb unknown = 0;     // differs from every fill
    static constexpr QRgb keptPixels = 1;  // the cell's pixels are in pixels_

    int index(int col, int row) const { return row * colCount_ + col; }
    void fillPart(const QRect& part);

    int colCount_;
    QSize cellSize_;
    // Per cell, the colour it is filled with, or a marker; pixels_ holds
    // the pixels of cells that were not filled whole.
    std::vector<QRgb> colours_;
    std::vector<std::unique_ptr<Pixels>> pixels_;

    // The cell being drawn.
    QRect cell_;
    int cellIndex_ = 0;
    QRgb brush_ = 0xFF000000u;
    QRgb fill_ = 0;         // the colour of the last fill that covered the cell
    bool partial_ = false;  // a smaller fill since then: scratch_ holds the cell
    Pixels scratch_;
};
