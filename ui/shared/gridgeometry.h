// The field grid's geometry: 80 x 24 cells of 10 x 20 pixels inside a
// sunken edge, with strips right of and below the cells.
#pragma once

#include <algorithm>

#include "formlayout.h"
#include "geometry.h"

namespace tavrin::grid {

constexpr int ColCount = 80;
constexpr int RowCount = 24;
constexpr int ColWidth = 10;
constexpr int RowHeight = 20;
constexpr int EdgeWidth = 2;             // the sunken edge, on every side
constexpr int PageRows = RowCount - 1;   // Page Up and Page Down

// The grid's client area, inside its edge.
constexpr Size clientSize{layout::grid.width - 2 * EdgeWidth, layout::grid.height - 2 * EdgeWidth};
// All cells, in client coordinates; the strips lie right of and below them.
constexpr Rect allCells{0, 0, ColCount * ColWidth, RowCount * RowHeight};
constexpr Rect rightStrip{allCells.right(), 0, clientSize.width - allCells.right(), clientSize.height};
constexpr Rect bottomStrip{0, allCells.bottom(), allCells.right(), clientSize.height - allCells.bottom()};

struct Cell {
    int col = 0;
    int row = 0;
    friend constexpr bool operator==(Cell a, Cell b) { return a.col == b.col && a.row == b.row; }
    friend constexpr bool operator!=(Cell a, Cell b) { return !(a == b); }
};

constexpr int clampCol(int col) { return std::clamp(col, 0, ColCount - 1); }
constexpr int clampRow(int row) { return std::clamp(row, 0, RowCount - 1); }

// A cell's full rectangle, lines included, in client coordinates.
constexpr Rect cellRect(Cell cell) { return {cell.col * ColWidth, cell.row * RowHeight, ColWidth, RowHeight}; }

// The rectangle from one cell to another, both included.
constexpr Rect bandRect(Cell from, Cell to) { return cellRect(from).united(cellRect(to)); }

// The cell a client point belongs to: points in the strips, or anywhere
// outside the cells, count as the nearest edge cell.
constexpr Cell cellAt(Point client)
{
    // Floor division, so that points left of or above the cells clamp to 0.
    const int col = client.x < 0 ? 0 : client.x / ColWidth;
    const int row = client.y < 0 ? 0 : client.y / RowHeight;
    return {clampCol(col), clampRow(row)};
}

// The cells a client rectangle touches, from its top-left to its
// bottom-right cell.
constexpr Cell firstCellOf(const Rect& r) { return cellAt(r.topLeft()); }
constexpr Cell lastCellOf(const Rect& r) { return cellAt({r.right() - 1, r.bottom() - 1}); }

}  // namespace tavrin::grid
