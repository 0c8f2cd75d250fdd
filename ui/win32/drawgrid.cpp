#include "drawgrid.h"

#include "crackers.h"
#include "windowthread.h"
#include "wintypes.h"

namespace tavrin::win32 {

namespace {

constexpr int RowPixelsWide = grid::allCells.width;

bool keyDown(int vk) { return GetKeyState(vk) < 0; }

bool gridKey(UINT vk, grid::Key& key)
{
    switch (vk) {
    case VK_LEFT: key = grid::Key::Left; return true;
    case VK_RIGHT: key = grid::Key::Right; return true;
    case VK_UP: key = grid::Key::Up; return true;
    case VK_DOWN: key = grid::Key::Down; return true;
    case VK_PRIOR: key = grid::Key::PageUp; return true;
    case VK_NEXT: key = grid::Key::PageDown; return true;
    case VK_HOME: key = grid::Key::Home; return true;
    case VK_END: key = grid::Key::End; return true;
    default: return false;
    }
}

}  // namespace

void DrawGrid::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowObjectProc<DrawGrid>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    // No background brush: every pixel of the client area is painted.
    RegisterClassExW(&windowClass);
}

DrawGrid::~DrawGrid()
{
    if (hwnd_)
        DestroyWindow(hwnd_);
}

HWND DrawGrid::create(HWND parent, int id, const Rect& geometry)
{
    return CreateWindowExW(WS_EX_CLIENTEDGE, className, L"Spielfeld", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                           geometry.left, geometry.top, geometry.width, geometry.height, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), this);
}

LRESULT DrawGrid::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        HANDLE_MSG(hwnd, WM_CREATE, OnCreate);
        HANDLE_MSG(hwnd, WM_NCDESTROY, OnNCDestroy);
        HANDLE_MSG(hwnd, WM_ERASEBKGND, OnEraseBkgnd);
        HANDLE_MSG(hwnd, WM_PAINT, OnPaint);
        HANDLE_MSG(hwnd, WM_PRINTCLIENT, OnPrintClient);
        HANDLE_MSG(hwnd, WM_LBUTTONDOWN, OnLButtonDown);
        HANDLE_MSG(hwnd, WM_MOUSEMOVE, OnMouseMove);
        HANDLE_MSG(hwnd, WM_LBUTTONUP, OnLButtonUp);
        HANDLE_MSG(hwnd, WM_CAPTURECHANGED, OnCaptureChanged);
        HANDLE_MSG(hwnd, WM_MOUSEWHEEL, OnMouseWheel);
        HANDLE_MSG(hwnd, WM_KEYDOWN, OnKey);
        HANDLE_MSG(hwnd, WM_SETFOCUS, OnSetFocus);
        HANDLE_MSG(hwnd, WM_KILLFOCUS, OnKillFocus);
        HANDLE_MSG(hwnd, WM_GETDLGCODE, OnGetDlgCode);
    case WM_GETOBJECT: return accessibility_.getObject(*this, wParam, lParam);
    case WM_RUNONWINDOWTHREAD: return runWindowThreadCall(lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

BOOL DrawGrid::OnCreate(HWND, LPCREATESTRUCTW)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = RowPixelsWide;
    info.bmiHeader.biHeight = -grid::RowHeight;  // top-down, as GridPicture writes it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    rowDC_ = CreateCompatibleDC(nullptr);
    rowBitmap_ = CreateDIBSection(rowDC_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    updateRegion_ = CreateRectRgn(0, 0, 0, 0);
    if (!rowDC_ || !rowBitmap_ || !updateRegion_)
        return FALSE;
    rowPixels_ = static_cast<grid::GridPicture::Pixel*>(bits);
    rowDCBitmap_ = SelectObject(rowDC_, rowBitmap_);
    cursor_.createHandle();
    return TRUE;
}

void DrawGrid::OnNCDestroy(HWND hwnd)
{
    if (rowDC_ && rowDCBitmap_)
        SelectObject(rowDC_, rowDCBitmap_);
    if (rowBitmap_)
        DeleteObject(rowBitmap_);
    if (rowDC_)
        DeleteDC(rowDC_);
    if (updateRegion_)
        DeleteObject(updateRegion_);
    rowDC_ = nullptr;
    rowBitmap_ = nullptr;
    rowDCBitmap_ = nullptr;
    rowPixels_ = nullptr;
    updateRegion_ = nullptr;
    accessibility_.windowGone(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
}

// ---- painting

BOOL DrawGrid::OnEraseBkgnd(HWND, HDC) { return TRUE; }

void DrawGrid::OnPaint(HWND hwnd)
{
    // Only the cells in the update region are drawn through the owner.
    const bool scattered = GetUpdateRgn(hwnd, updateRegion_, FALSE) == COMPLEXREGION;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(dc, toRect(ps.rcPaint), scattered ? updateRegion_ : nullptr, true);
    EndPaint(hwnd, &ps);
}

void DrawGrid::OnPrintClient(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    paint(dc, toRect(client), nullptr, false);
}

void DrawGrid::paint(HDC dc, const Rect& area, HRGN region, bool onScreen)
{
    const Rect wanted = area.intersected({0, 0, grid::clientSize.width, grid::clientSize.height});
    if (wanted.isEmpty())
        return;
    for (const Rect& strip : {grid::rightStrip, grid::bottomStrip}) {
        const RECT part = toRECT(strip.intersected(wanted));
        if (part.right > part.left && part.bottom > part.top)
            FillRect(dc, &part, GetSysColorBrush(COLOR_WINDOW));
    }

    const Rect cells = wanted.intersected(grid::allCells);
    if (cells.isEmpty())
        return;
    const grid::Cell first = grid::firstCellOf(cells);
    const grid::Cell last = grid::lastCellOf(cells);
    if (!cellsDrawn_) {
        picture_.drawCells(
            first, last, toRgb(GetSysColor(COLOR_WINDOW)),
            [region](grid::Cell cell) {
                const RECT r = toRECT(grid::cellRect(cell));
                return !region || RectInRegion(region, &r);
            },
            [this](grid::Cell cell, const Rect& rect) { drawCell(cell, rect); });
    }
    // A row of cells at a time, with its lines, from the DIB section.
    for (int row = first.row; row <= last.row; ++row) {
        picture_.writeRow(row, first.col, last.col, rowPixels_, RowPixelsWide);
        const Rect band = grid::bandRect({first.col, row}, {last.col, row}).intersected(cells);
        BitBlt(dc, band.left, band.top, band.width, band.height, rowDC_, band.left, band.top - row * grid::RowHeight,
               SRCCOPY);
    }
    // The picture records what is on screen; a paint elsewhere does not
    // count as shown.
    if (!onScreen)
        picture_.forget(cells);
}

void DrawGrid::drawCell(grid::Cell cell, const Rect& rect)
{
    DrawState state = 0;
    if (cell == cursor_.current()) {
        state |= Selected;
        if (GetFocus() == hwnd_)
            state |= Focused;
    }
    events_.drawCell(cell.col, cell.row, rect, state);
}

void DrawGrid::repaintNow()
{
    if (!hwnd_ || !IsWindowVisible(hwnd_))
        return;
    const std::vector<Rect> changed = picture_.drawCells(
        {0, 0}, {grid::ColCount - 1, grid::RowCount - 1}, toRgb(GetSysColor(COLOR_WINDOW)),
        [](grid::Cell) { return true; }, [this](grid::Cell cell, const Rect& rect) { drawCell(cell, rect); });
    if (changed.empty())
        return;
    for (const Rect& cells : changed) {
        const RECT r = toRECT(cells);
        InvalidateRect(hwnd_, &r, FALSE);
    }
    // Windows paints the changed cells (and whatever else is due) right away.
    cellsDrawn_ = true;
    UpdateWindow(hwnd_);
    cellsDrawn_ = false;
}

// ---- the current cell

void DrawGrid::selectCell(grid::Cell cell, bool& canSelect) { events_.selectCell(cell.col, cell.row, canSelect); }

void DrawGrid::invalidateCells(const Rect& cells)
{
    // Painted when the message loop has nothing else to do.
    const RECT r = toRECT(cells);
    InvalidateRect(hwnd_, &r, FALSE);
}

void DrawGrid::OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT)
{
    SetFocus(hwnd);
    SetCapture(hwnd);
    cursor_.press({x, y});
}

void DrawGrid::OnMouseMove(HWND, int x, int y, UINT) { cursor_.move({x, y}); }

void DrawGrid::OnLButtonUp(HWND hwnd, int x, int y, UINT)
{
    cursor_.release({x, y});
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

void DrawGrid::OnCaptureChanged(HWND hwnd, HWND gaining)
{
    if (gaining != hwnd)
        cursor_.cancelDrag();
}

void DrawGrid::OnMouseWheel(HWND hwnd, int x, int y, int delta, UINT keys)
{
    // Windows may send the wheel to the focused grid wherever the pointer
    // is; only turns over the grid count.
    RECT frame;
    GetWindowRect(hwnd, &frame);
    if (!PtInRect(&frame, POINT{x, y})) {
        FORWARD_WM_MOUSEWHEEL(hwnd, x, y, delta, keys, DefWindowProcW);
        return;
    }
    cursor_.wheel(delta, keys & MK_CONTROL, keys & MK_SHIFT);
}

void DrawGrid::OnKey(HWND, UINT vk, BOOL, int, UINT)
{
    grid::Key key;
    if (gridKey(vk, key))
        cursor_.key(key, keyDown(VK_CONTROL), keyDown(VK_SHIFT));
}

void DrawGrid::OnSetFocus(HWND hwnd, HWND)
{
    cursor_.focusChanged();
    accessibility_.focusGained(hwnd, cursor_.current());
}

void DrawGrid::OnKillFocus(HWND, HWND) { cursor_.focusChanged(); }

UINT DrawGrid::OnGetDlgCode(HWND, LPMSG) { return DLGC_WANTARROWS; }

// ---- assistive technology

void DrawGrid::currentCellMoved() { accessibility_.currentCellMoved(hwnd_, cursor_.current(), focused()); }

void DrawGrid::chooseCell(grid::Cell cell, bool takeFocus)
{
    if (takeFocus)
        SetFocus(hwnd_);
    const Rect r = grid::cellRect(cell);
    const Point centre{r.left + r.width / 2, r.top + r.height / 2};
    cursor_.press(centre);
    cursor_.release(centre);
}

}  // namespace tavrin::win32
