// The grid's objects for screen readers: one reader model over the grid,
// and its MSAA and UI Automation faces, made when a client first asks
// through WM_GETOBJECT, told when the current cell moves or the grid gains
// the focus, and disconnected when the window goes. Nothing here runs per
// animation step: a reader reads a cell's name when it wants it, and always
// gets the field as it is then.
#pragma once

#include <windows.h>

#include <string>

#include "readermodel.h"

namespace tavrin::win32 {

class MsaaGrid;
class UiaGrid;

class ReaderObjects {
public:
    explicit ReaderObjects(reader::GridAccess& grid) : reader_(grid) {}
    ReaderObjects(const ReaderObjects&) = delete;
    ReaderObjects& operator=(const ReaderObjects&) = delete;
    ~ReaderObjects() { windowGone(nullptr); }

    // The answer to WM_GETOBJECT; 0 for objects the grid leaves to Windows.
    LRESULT getObject(HWND hwnd, WPARAM wParam, LPARAM lParam);
    // The grid's UI Automation root, made if need be, with a reference for
    // the caller (for tests that call it as UI Automation would).
    UiaGrid* automationRoot(HWND hwnd);
    reader::GridReader& reader() { return reader_; }

    void currentCellMoved(HWND hwnd, bool gridFocused) { tell(hwnd, reader::noticeOfMove(gridFocused)); }
    void focusGained(HWND hwnd) { tell(hwnd, reader::noticeOfFocusGained()); }
    // A button's command is done: UI Automation's clients hear text (UTF-8).
    // Without a root no client has ever asked, so none listens.
    void commandDone(const std::string& text);
    // From WM_NCDESTROY: clients' later calls fail.
    void windowGone(HWND hwnd);

private:
    void tell(HWND hwnd, const reader::Notice& notice);

    reader::GridReader reader_;
    MsaaGrid* msaa_ = nullptr;
    UiaGrid* uia_ = nullptr;
};

}  // namespace tavrin::win32
