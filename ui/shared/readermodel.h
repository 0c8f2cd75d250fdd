// What a screen reader may learn of the field grid and do with it, the same
// on every platform: the grid as a table of cells counted row after row,
// their names, states and places, the neighbour in each direction, the cell
// under a point, the action that marks a cell, and when a reader is
// told of a change. Each platform's accessibility API (AT-SPI through Qt,
// MSAA, UI Automation) is a thin adapter that translates this into its own
// terms; none of them decides anything of its own.
#pragma once

#include <optional>
#include <string>

#include "geometry.h"
#include "gridgeometry.h"

namespace tavrin::reader {

// ---- the table and its cells

constexpr int rowCount = grid::RowCount;
constexpr int columnCount = grid::ColCount;
constexpr int cellCount = rowCount * columnCount;

// A reader's index of a cell: 0 for the top-left one, row after row.
constexpr int indexOf(grid::Cell cell) { return cell.row * columnCount + cell.col; }
constexpr bool isCellIndex(int index) { return index >= 0 && index < cellCount; }
// Only for indexes that isCellIndex accepts.
constexpr grid::Cell cellOf(int index) { return {index % columnCount, index / columnCount}; }
// Whether a place lies in the table; the table does not wrap as the field
// does.
constexpr bool isCell(grid::Cell cell)
{
    return cell.col >= 0 && cell.col < columnCount && cell.row >= 0 && cell.row < rowCount;
}
// The index of the cell a reader asks for by row and column (counted from
// 0), or none for a place outside the table.
constexpr std::optional<int> indexAt(int row, int column)
{
    const grid::Cell cell{column, row};
    return isCell(cell) ? std::optional(indexOf(cell)) : std::nullopt;
}

// ---- what a reader hears (UTF-8)

// The grid paints everything itself, so a reader learns what it is here.
constexpr char gridName[] = "Spielfeld";
constexpr char gridDescription[] =
    "80 × 24 Zellen in 16 Farben: Pfeiltasten, Bild auf und ab, Pos1 und Ende wählen eine Zelle und "
    "markieren sie rot, die Buchstaben N, S, P, L und Z bedienen die Schaltflächen.";
constexpr char buttonBarName[] = "Schaltflächen";
constexpr char buttonBarDescription[] = "Schritt, Start, Stopp, leeren, Zufall";
// A cell's action of its own: it becomes the current cell and turns red,
// as a click on it does.
constexpr char markActionName[] = "Markieren";
constexpr char markActionDescription[] = "Zelle rot markieren";

// ---- what the field is doing

// Whether the animation runs, in words; a reader learns it as the buttons'
// description (asked for, never told per step).
constexpr char animationRunning[] = "Animation läuft";
constexpr char animationStopped[] = "Animation angehalten";
constexpr const char* animationState(bool animationRuns) { return animationRuns ? animationRunning : animationStopped; }
// What a reader is told, once, when a button's command has been given
// (button: tavrin::layout's index, btnNext to btnZufall), where the
// platform can tell a reader something that belongs to no control: the
// animation's state after Start and Stopp, what became of the field
// otherwise. Short, so that it does not hold up what follows.
std::string commandDone(int button, bool animationRuns);

// ---- states

// Every cell can be selected and focused; these say which one is, as the
// grid draws it (grid::drawState).
struct CellStates {
    bool selected = false;  // the current cell
    bool focused = false;   // the current cell while the grid has the focus
    friend constexpr bool operator==(CellStates a, CellStates b)
    {
        return a.selected == b.selected && a.focused == b.focused;
    }
};

// ---- places

// Where a reader goes from a cell. First and Last are the table's first and
// last cell, wherever the start; Next and Previous go in reading order,
// across the end of a row. Nothing lies past an edge: the table does not
// wrap as the field does.
enum class Direction { Left, Right, Up, Down, Next, Previous, First, Last };
std::optional<grid::Cell> neighbour(grid::Cell from, Direction direction);

// What lies under a point of the grid's client area: nothing outside it, a
// cell over the cells, the table itself over the strips beside them.
struct Hit {
    enum Kind { Nothing, Table, Cell } kind = Nothing;
    grid::Cell cell;  // for Cell
};
Hit hitTest(Point client);

// ---- when a reader is told

// What a reader is told of the current cell: that it is the selected one
// (on every move, with or without the focus), and that it has the focus
// (only while the grid has it, and when the grid gains it, after the grid
// itself). Nothing is told per animation step: names are read when asked
// for, so they always describe the field as it is.
struct Notice {
    bool selection = false;
    bool focus = false;
    friend constexpr bool operator==(Notice a, Notice b) { return a.selection == b.selection && a.focus == b.focus; }
};
constexpr Notice noticeOfMove(bool gridFocused) { return {true, gridFocused}; }
constexpr Notice noticeOfFocusGained() { return {false, true}; }

// A notice as the events an adapter raises, in this order: the selection
// first, so that a reader that hears the focus has by then nothing left to
// say about the selection.
enum class Event { Selection, Focus };
template <typename Raise>
void raiseInOrder(Notice notice, Raise raise)
{
    if (notice.selection)
        raise(Event::Selection);
    if (notice.focus)
        raise(Event::Focus);
}

// ---- the grid, as the adapters reach it

// The little of the grid a reader's adapter needs; the grid's window
// implements it, so that no adapter depends on the grid's class.
class GridAccess {
public:
    virtual grid::Cell currentCell() const = 0;
    virtual bool gridFocused() const = 0;
    // Gives the grid the keyboard focus; its current cell stays.
    virtual void focusGrid() = 0;
    // Makes cell current as a left click on it does (the owner marks it
    // red); the focus stays where it is.
    virtual void chooseCell(grid::Cell cell) = 0;
    // Where the top-left of the grid's client area lies on the screen.
    virtual Point clientOriginOnScreen() const = 0;

protected:
    ~GridAccess() = default;
};

// The model over one grid: what each adapter asks, in a reader's terms.
class GridReader {
public:
    explicit GridReader(GridAccess& grid) : grid_(grid) {}

    // The cell in words, as the field holds it now (UTF-8).
    static std::string cellName(int index);
    CellStates cellStates(int index) const;
    int currentIndex() const { return indexOf(grid_.currentCell()); }
    // The focused cell's index, or none while the grid lacks the focus.
    std::optional<int> focusedIndex() const;

    // On the screen: the client area, and one cell (grid lines included).
    Rect tableOnScreen() const;
    Rect cellOnScreen(int index) const;
    Hit hitTestScreen(Point screen) const;

    // A reader reviewing the field moves the focus to the grid, never the
    // mark; marking is the explicit action.
    void focus() { grid_.focusGrid(); }
    void mark(int index) { grid_.chooseCell(cellOf(index)); }

private:
    GridAccess& grid_;
};

}  // namespace tavrin::reader
