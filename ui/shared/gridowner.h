// What a field grid asks of its owner, the same on every platform: fill a
// cell, agree to a new current cell. The grid tells
// each cell's drawing state as the grid sees it; what the owner makes of
// it is the owner's affair.
#pragma once

#include "geometry.h"
#include "gridgeometry.h"

namespace tavrin::grid {

enum DrawStateFlag : unsigned { Selected = 0x1, Focused = 0x2 };
using DrawState = unsigned;

// The current cell is the selected one, and focused while the grid has
// the keyboard focus; no other cell is either.
constexpr DrawState drawState(Cell cell, Cell current, bool gridFocused)
{
    if (cell != current)
        return 0;
    return gridFocused ? Selected | Focused : Selected;
}

class GridOwner {
public:
    // Fill the cell on the grid's canvas; drawing outside aRect (client
    // coordinates, grid lines included) has no effect.
    virtual void drawCell(int aCol, int aRow, const Rect& aRect, DrawState aState) = 0;
    // A cell is about to become current; clear CanSelect to refuse.
    virtual void selectCell(int aCol, int aRow, bool& CanSelect) = 0;

protected:
    ~GridOwner() = default;
};

}  // namespace tavrin::grid
