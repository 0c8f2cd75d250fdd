/*
 * Turns cell indexes and screen points into the grid's cells and client coordinates, and back.
 * GridReader's methods ask GridAccess afresh for the current cell, focus and origin and keep no
 * copy, so answers follow a moved window. They don't check an index: callers pass only what
 * isCellIndex accepts.
 */
#include "readermodel.h"

#include "formhandlers.h"
#include "formlayout.h"
#include "gridowner.h"

namespace tavrin::reader {

using grid::Cell;

std::optional<Cell> neighbour(Cell from, Direction direction)
{
    const int index = indexOf(from);
    Cell to = from;
    switch (direction) {
    case Direction::Left: --to.col; break;
    case Direction::Right: ++to.col; break;
    case Direction::Up: --to.row; break;
    case Direction::Down: ++to.row; break;
    // With 80 columns, column 79 of row 0 is index 79; index 80 is column 0 of row 1.
    case Direction::Next: return isCellIndex(index + 1) ? std::optional(cellOf(index + 1)) : std::nullopt;
    case Direction::Previous: return isCellIndex(index - 1) ? std::optional(cellOf(index - 1)) : std::nullopt;
    case Direction::First: return cellOf(0);
    case Direction::Last: return cellOf(cellCount - 1);
    }
    // Tested as a cell, not an index: one step left of column 0 would otherwise be the previous
    // row's end.
    return isCell(to) ? std::optional(to) : std::nullopt;
}

std::string commandDone(int button, bool animationRuns)
{
    switch (button) {
    case layout::btnNext: return "Ein Schritt";
    case layout::btnLeer: return "Feld leer";
    case layout::btnZufall: return "Feld zufällig gefüllt";
    // Start and Stopp land here, so animationRuns must be the state after the command.
    default: return animationState(animationRuns);
    }
}

Hit hitTest(Point client)
{
    if (!Rect{0, 0, grid::clientSize.width, grid::clientSize.height}.contains(client))
        return {};
    // Must precede cellAt, so that a point on the strips yields no cell.
    if (!grid::allCells.contains(client))
        return {Hit::Table, {}};
    return {Hit::Cell, grid::cellAt(client)};
}

std::string GridReader::cellName(int index)
{
    const Cell cell = cellOf(index);
    return FormHandlers::cellName(cell.col, cell.row);
}

CellStates GridReader::cellStates(int index) const
{
    const grid::DrawState state = grid::drawState(cellOf(index), grid_.currentCell(), grid_.gridFocused());
    return {(state & grid::Selected) != 0, (state & grid::Focused) != 0};
}

std::optional<int> GridReader::focusedIndex() const
{
    if (!grid_.gridFocused())
        return std::nullopt;
    return currentIndex();
}

Rect GridReader::tableOnScreen() const
{
    const Point origin = grid_.clientOriginOnScreen();
    return {origin.x, origin.y, grid::clientSize.width, grid::clientSize.height};
}

Rect GridReader::cellOnScreen(int index) const
{
    const Point origin = grid_.clientOriginOnScreen();
    return grid::cellRect(cellOf(index)).translated(origin.x, origin.y);
}

Hit GridReader::hitTestScreen(Point screen) const
{
    const Point origin = grid_.clientOriginOnScreen();
    // With the origin at (100, 50), screen point (130, 60) becomes client point (30, 10).
    return hitTest({screen.x - origin.x, screen.y - origin.y});
}

}  // namespace tavrin::reader
