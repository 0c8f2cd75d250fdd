// The grid's two faces for assistive technology, MSAA and UI Automation:
// made when a client first asks through WM_GETOBJECT, told when the current
// cell moves or the grid gains the focus, disconnected when the window goes.
// Nothing here runs per animation step: a reader reads a cell's name when it
// wants it, and always gets the field as it is then.
#pragma once

#include <windows.h>

#include "gridgeometry.h"

namespace tavrin::win32 {

class DrawGrid;
class GridAccessible;
class GridAutomation;

class GridAccessibility {
public:
    GridAccessibility() = default;
    GridAccessibility(const GridAccessibility&) = delete;
    GridAccessibility& operator=(const GridAccessibility&) = delete;
    ~GridAccessibility() { windowGone(nullptr); }

    // The answer to WM_GETOBJECT; 0 for objects the grid leaves to Windows.
    LRESULT getObject(DrawGrid& grid, WPARAM wParam, LPARAM lParam);
    void currentCellMoved(HWND hwnd, grid::Cell current, bool focused);
    void focusGained(HWND hwnd, grid::Cell current);
    // From WM_NCDESTROY: clients' later calls fail.
    void windowGone(HWND hwnd);

private:
    GridAccessible* accessible_ = nullptr;
    GridAutomation* automation_ = nullptr;
};

}  // namespace tavrin::win32
