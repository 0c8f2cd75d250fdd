// The field grid's window: 80 x 24 owner-drawn cells inside a sunken client
// edge. It turns mouse, wheel and focus into GridCursor calls and
// paints the cells its owner fills, putting on screen only those that
// changed (GridPicture).
#pragma once

#include <windows.h>

#include <memory>

#include "gridcursor.h"
#include "gridowner.h"
#include "gridpicture.h"
#include "readermodel.h"
#include "windowobject.h"

namespace tavrin::win32 {

class FormKeys;
class ReaderObjects;

class DrawGrid final : private grid::GridCursor::Owner, private reader::GridAccess {
public:
    static constexpr wchar_t className[] = L"tavrin.TDrawGrid";
    static void registerClass(HINSTANCE instance);

    explicit DrawGrid(grid::GridOwner& owner);
    DrawGrid(const DrawGrid&) = delete;
    DrawGrid& operator=(const DrawGrid&) = delete;
    ~DrawGrid();

    // Creates the window, which reports its current cell as selected.
    HWND create(HWND parent, int id, const Rect& geometry);
    HWND handle() const { return hwnd_; }

    grid::Cell current() const { return cursor_.current(); }
    // Whether a point of the screen lies on the grid's window, edge
    // included: the wheel turns the grid only there.
    bool underPoint(int screenX, int screenY) const;
    // Where drawCell handlers fill their cell, in client coordinates.
    CellCanvas& canvas() { return picture_.canvas(); }

    // Every cell drawn through drawCell, then the cells that came out
    // different put on screen before this returns (nothing when none did).
    void repaintNow();

    // A key the window's keyboard rule gives the grid (keys::keyAction).
    void key(grid::Key key, bool ctrl, bool shift) { cursor_.key(key, ctrl, shift); }
    // Who answers the keys sent to the grid's window itself, past the
    // message loop.
    void setKeys(FormKeys* keys) { keys_ = keys; }

    // The grid's objects for screen readers.
    ReaderObjects& readers() { return *readers_; }

private:
    template <typename Window>
    friend LRESULT CALLBACK windowObjectProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnCreate(HWND hwnd, LPCREATESTRUCTW create);
    void OnNCDestroy(HWND hwnd);
    BOOL OnEraseBkgnd(HWND hwnd, HDC dc);
    void OnPaint(HWND hwnd);
    void OnPrintClient(HWND hwnd, HDC dc);
    void OnLButtonDown(HWND hwnd, BOOL doubleClick, int x, int y, UINT keys);
    void OnMouseMove(HWND hwnd, int x, int y, UINT keys);
    void OnLButtonUp(HWND hwnd, int x, int y, UINT keys);
    void OnCaptureChanged(HWND hwnd, HWND gaining);
    void OnMouseWheel(HWND hwnd, int x, int y, int delta, UINT keys);
    void OnSetFocus(HWND hwnd, HWND losing);
    void OnKillFocus(HWND hwnd, HWND gaining);

    // GridCursor::Owner
    void selectCell(grid::Cell cell, bool& canSelect) override;
    void invalidateCells(const Rect& cells) override;
    void currentCellMoved() override;

    // reader::GridAccess
    grid::Cell currentCell() const override { return cursor_.current(); }
    bool gridFocused() const override { return hwnd_ && GetFocus() == hwnd_; }
    void focusGrid() override;
    void chooseCell(grid::Cell cell) override;
    Point clientOriginOnScreen() const override;

    // Paints the part of the client area in area (client coordinates) into
    // dc; region, when given, is what needs painting within it.
    void paint(HDC dc, const Rect& area, HRGN region, bool onScreen);
    grid::GridPicture::Drawing drawing() const;

    grid::GridOwner& owner_;
    grid::GridCursor cursor_;
    grid::GridPicture picture_;
    HWND hwnd_ = nullptr;
    // One row of cells on its way to the screen: a 32-bit top-down DIB
    // section selected into its own memory DC, made once.
    HDC rowDC_ = nullptr;
    HBITMAP rowBitmap_ = nullptr;
    HGDIOBJ rowDCBitmap_ = nullptr;
    grid::GridPicture::Pixel* rowPixels_ = nullptr;
    HRGN updateRegion_ = nullptr;
    std::unique_ptr<ReaderObjects> readers_;
    FormKeys* keys_ = nullptr;
};

}  // namespace tavrin::win32
