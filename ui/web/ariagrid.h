// The field as a screen reader meets it in a page: an ARIA grid of 24 rows
// of 80 cells laid over the field's picture, each cell named from the
// shared reader model, the current cell selected and, while the field has
// the focus, focused (a roving tabindex: the field has one tab stop, the
// cell a reader focused while it has the focus, else the current one).
// The grid only shows what the field is; the field decides everything.
#pragma once

#include <vector>

#include "geometry.h"
#include "readermodel.h"
#include "unittavrin.h"

namespace tavrin::web {

class AriaGrid {
public:
    // What the grid reports back to the field.
    class Listener {
    public:
        // A cell was clicked by no pointer (the pointer's own click follows
        // a press that marked already): a reader's "activate".
        virtual void readerClickedCell(int index) = 0;
        // The focus came into the grid from outside it, or left it.
        virtual void focusEntered() = 0;
        virtual void focusLeft() = 0;

    protected:
        ~Listener() = default;
    };

    // Builds the grid's rows and cells inside the field's client area
    // (which the pointer listeners also watch), named and described as the
    // reader model says, every cell named.
    AriaGrid(reader::GridReader& reader, Listener& listener);
    ~AriaGrid();
    AriaGrid(const AriaGrid&) = delete;
    AriaGrid& operator=(const AriaGrid&) = delete;

    // The field may have changed (a tick copies the new generation after
    // painting the old one, a mark changes one cell). Once the event being
    // handled is done, every cell whose name has changed since it was last
    // set is renamed, in one call; the others are left alone, so that a
    // reader hears of no cell that is as it was.
    void fieldChanged();
    // Renames the cells whose names have changed, now.
    void settleNames();

    // The current cell moved, or the grid gained or lost the focus: the
    // current cell is the selected one and the tab stop; it takes the
    // focus when focusIt is set (the grid has the focus).
    void showCurrent(int index, bool focusIt);
    // Gives the current cell the keyboard focus.
    void focusCurrent();
    // Whether the keyboard focus is on one of the grid's cells.
    bool hasFocus() const;

private:
    static constexpr int stateCount = 16;
    // Hands the script each cell's name without its state's word, and the
    // words.
    void learnNames();

    reader::GridReader& reader_;
    Raum named_;  // the state each cell's name was made from
    std::vector<int> changes_;  // the renamed cells: index * 16 + state
    int current_ = -1;
};

}  // namespace tavrin::web
