// The grid's current cell and how mouse, wheel and keys move it: which cell
// a point chooses, when the owner is asked to select it, and which cells
// are then marked for repainting. Each front end turns its toolkit's events
// into these calls and carries out the repaints it is asked for.
#pragma once

#include "geometry.h"
#include "gridgeometry.h"

namespace tavrin::grid {

enum class Key { Left, Right, Up, Down, PageUp, PageDown, Home, End };

// One wheel notch, in the units both toolkits report (positive: turned
// away from the user).
constexpr int WheelNotch = 120;

// Where a key moves the current cell: never past an edge, never wrapping.
Cell keyTarget(Cell current, Key key, bool ctrl);

class GridCursor {
public:
    class Owner {
    public:
        // A cell is about to become current; clearing canSelect refuses.
        virtual void selectCell(Cell cell, bool& canSelect) = 0;
        // These cells (client coordinates) are to be repainted when the
        // message loop is idle.
        virtual void invalidateCells(const Rect& cells) = 0;
        // The current cell has moved (for assistive technology).
        virtual void currentCellMoved() {}

    protected:
        ~Owner() = default;
    };

    explicit GridCursor(Owner& owner) : owner_(owner) {}

    Cell current() const { return current_; }
    bool dragging() const { return dragging_; }

    // Reports the initial current cell as selected, once, when the grid's
    // window is created.
    void createHandle();

    // The left button (the front end ignores the others and gives the grid
    // the focus first); points in client coordinates, anywhere.
    void press(Point client);
    void move(Point client);
    void release(Point client);
    // The button's release will not come (the capture was taken away).
    void cancelDrag() { dragging_ = false; }
    // What a reader's "mark this cell" does: the cell becomes current as
    // under a left click on it. A drag the mouse is making goes on (a
    // reader's mark may come from speech or a switch while the button is
    // held), and the next motion marks where the pointer is again. The
    // focus is the front end's affair.
    void click(Cell cell) { moveTo(cell, Repaint::TwoCells); }

    // angleDelta: positive when turned away from the user; partial notches
    // add up. Ctrl turns columns instead of rows.
    void wheel(int angleDelta, bool ctrl, bool shift);

    void key(Key key, bool ctrl, bool shift);

    // Gaining or losing the focus repaints the current cell.
    void focusChanged() { owner_.invalidateCells(cellRect(current_)); }

private:
    enum class Repaint { TwoCells, Band };
    void moveTo(Cell cell, Repaint repaint);

    Owner& owner_;
    Cell current_{0, 0};
    bool handleCreated_ = false;
    bool dragging_ = false;
    bool leftPressedCell_ = false;
    Cell pressedCell_;
    int wheelRemainder_ = 0;
};

}  // namespace tavrin::grid
