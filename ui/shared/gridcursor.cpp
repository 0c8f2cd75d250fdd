/*
 * Turns mouse, wheel and key input into a target cell and hands it to moveTo, which asks the owner
 * first and changes current_ only if the owner agrees. The owner then hears of the move and gets
 * the rectangles to repaint. press, move and release share the drag flags, so motion counts only
 * after a press.
 */
#include "gridcursor.h"

#include <cstdlib>

namespace tavrin::grid {

Cell keyTarget(Cell current, Key key, bool ctrl)
{
    Cell target = current;
    switch (key) {
    case Key::Left: target.col = clampCol(current.col - 1); break;
    case Key::Right: target.col = clampCol(current.col + 1); break;
    case Key::Up: target.row = clampRow(current.row - 1); break;
    case Key::Down: target.row = clampRow(current.row + 1); break;
    case Key::PageUp: target.row = clampRow(current.row - PageRows); break;
    case Key::PageDown: target.row = clampRow(current.row + PageRows); break;
    case Key::Home: (ctrl ? target.row : target.col) = 0; break;
    case Key::End:
        if (ctrl)
            target.row = RowCount - 1;
        else
            target.col = ColCount - 1;
        break;
    }
    return target;
}

void GridCursor::createHandle()
{
    if (handleCreated_)
        return;
    // Set before the owner is called, so that a nested call returns at once; the owner's answer is
    // not used.
    handleCreated_ = true;
    bool canSelect = true;
    owner_.selectCell(current_, canSelect);
}

void GridCursor::moveTo(Cell cell, Repaint repaint)
{
    bool canSelect = true;
    owner_.selectCell(cell, canSelect);
    // The owner has been asked by now even about the cell that is already current, so a click
    // there still reaches it.
    if (!canSelect || cell == current_)
        return;
    const Cell previous = current_;
    current_ = cell;
    owner_.currentCellMoved();
    if (repaint == Repaint::Band) {
        owner_.invalidateCells(bandRect(previous, cell));
    } else {
        owner_.invalidateCells(cellRect(previous));
        owner_.invalidateCells(cellRect(cell));
    }
}

void GridCursor::press(Point client)
{
    dragging_ = true;
    leftPressedCell_ = false;
    pressedCell_ = cellAt(client);
    moveTo(pressedCell_, Repaint::TwoCells);
}

void GridCursor::move(Point client)
{
    if (!dragging_)
        return;
    const Cell cell = cellAt(client);
    if (cell != pressedCell_)
        leftPressedCell_ = true;
    moveTo(cell, Repaint::Band);
}

void GridCursor::release(Point client)
{
    if (!dragging_)
        return;
    dragging_ = false;
    // Without leaving the pressed cell there is nothing to add, as press already selected it; once
    // left, the flag stays set even if the pointer returns.
    if (leftPressedCell_)
        moveTo(cellAt(client), Repaint::Band);
}

void GridCursor::wheel(int angleDelta, bool ctrl, bool shift)
{
    wheelRemainder_ += angleDelta;
    const Repaint repaint = shift ? Repaint::Band : Repaint::TwoCells;
    // Turned towards the user (negative delta) moves down, or right.
    while (std::abs(wheelRemainder_) >= WheelNotch) {
        const int step = wheelRemainder_ < 0 ? 1 : -1;
        // Each step brings the remainder one notch closer to zero: from 0, a delta of -300 without
        // Ctrl moves two rows down and keeps -60.
        wheelRemainder_ += step * WheelNotch;
        const Cell target = ctrl ? Cell{clampCol(current_.col + step), current_.row}
                                 : Cell{current_.col, clampRow(current_.row + step)};
        moveTo(target, repaint);
    }
}

void GridCursor::key(Key key, bool ctrl, bool shift)
{
    moveTo(keyTarget(current_, key, ctrl), shift ? Repaint::Band : Repaint::TwoCells);
}

}  // namespace tavrin::grid
