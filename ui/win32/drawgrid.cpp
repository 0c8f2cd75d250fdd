/*
 * Runs the grid's window by linking three helpers: cursor_ gets the mouse, wheel and focus input,
 * picture_ draws the cells, and readers_ answers assistive technology. GridPicture does its
 * drawing through a GdiScreen, made anew for each paint, which copies rows from a one-row pixel
 * buffer. OnCreate makes that buffer and OnNCDestroy frees it, so painting is possible only
 * between the two. cursor_ calls back to select a cell through the owner, to invalidate cells and
 * to report moves to readers_.
 */
#include "drawgrid.h"

#include "crackers.h"
#include "formkeys.h"
#include "readerobjects.h"
#include "windowthread.h"
#include "wintypes.h"

namespace tavrin::win32 {

namespace {

constexpr int RowPixelsWide = grid::allCells.width;

// The grid's picture on a device context: the strips in the window colour,
// rows of cells from the row's DIB section.
class GdiScreen final : public grid::GridPicture::Screen {
public:
    GdiScreen(HWND hwnd, HDC dc, HRGN region, HDC rowDC, grid::GridPicture::Pixel* rowPixels)
        : hwnd_(hwnd), dc_(dc), region_(region), rowDC_(rowDC), rowPixels_(rowPixels)
    {
    }

    void fill(const Rect& part) override
    {
        const RECT r = toRECT(part);
        FillRect(dc_, &r, GetSysColorBrush(COLOR_WINDOW));
    }
    bool inRegion(const Rect& cell) override
    {
        // RectInRegion is true as soon as any part of the cell touches the region.
        const RECT r = toRECT(cell);
        return RectInRegion(region_, &r);
    }
    grid::GridPicture::RowBuffer rowBuffer() override { return {rowPixels_, RowPixelsWide}; }
    void blitRow(const Rect& band, int row) override
    {
        // The buffer holds a single row, so the source's top is counted from that row's own top: a
        // band starting 2 pixels into row 3 is read from y = 2. Columns lie at the same x in both.
        BitBlt(dc_, band.left, band.top, band.width, band.height, rowDC_, band.left, band.top - row * grid::RowHeight,
               SRCCOPY);
    }
    void updateNow(const std::vector<Rect>& rects) override
    {
        // The rectangles are gathered into the update region first; UpdateWindow then sends
        // WM_PAINT directly, so OnPaint has run before this returns.
        for (const Rect& cells : rects) {
            const RECT r = toRECT(cells);
            InvalidateRect(hwnd_, &r, FALSE);
        }
        UpdateWindow(hwnd_);
    }

private:
    HWND hwnd_;
    HDC dc_;
    HRGN region_;
    HDC rowDC_;
    grid::GridPicture::Pixel* rowPixels_;
};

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

DrawGrid::DrawGrid(grid::GridOwner& owner)
    : owner_(owner), cursor_(*this), readers_(std::make_unique<ReaderObjects>(static_cast<reader::GridAccess&>(*this)))
{
}

DrawGrid::~DrawGrid()
{
    // The members are still alive here, which matters because DestroyWindow sends WM_NCDESTROY and
    // OnNCDestroy uses them. If the parent has already destroyed the window, hwnd_ is null and
    // nothing is left to do.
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
    // HANDLE_MSG expands to a case that unpacks the parameters and returns the handler's result.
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
        HANDLE_MSG(hwnd, WM_SETFOCUS, OnSetFocus);
        HANDLE_MSG(hwnd, WM_KILLFOCUS, OnKillFocus);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
        // Sent past the message loop, or passed on by it (then passed on again).
        if (keys_ && keys_->handleOnGrid(MSG{hwnd, message, wParam, lParam, 0, {}}))
            return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETOBJECT: return readers_->getObject(hwnd, wParam, lParam);
    case WM_RUNONWINDOWTHREAD: return runWindowThreadCall(lParam);
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

BOOL DrawGrid::OnCreate(HWND hwnd, LPCREATESTRUCTW)
{
    takeWindowThreadCalls(hwnd);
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
    // FALSE makes CreateWindowExW fail and return null. The window is still taken down through
    // WM_NCDESTROY, which is why OnNCDestroy tests each handle before freeing it.
    if (!rowDC_ || !rowBitmap_ || !updateRegion_)
        return FALSE;
    rowPixels_ = static_cast<grid::GridPicture::Pixel*>(bits);
    // The bitmap the DC came with is kept, to be put back before ours is deleted.
    rowDCBitmap_ = SelectObject(rowDC_, rowBitmap_);
    // Comes last, when the row buffer is ready for any painting that follows.
    cursor_.createHandle();
    return TRUE;
}

void DrawGrid::OnNCDestroy(HWND hwnd)
{
    // A bitmap cannot be deleted while it is selected into a DC, hence the order: deselect, delete
    // the bitmap, delete the DC.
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
    stopTakingWindowThreadCalls(hwnd);
    readers_->windowGone(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
}

// ---- painting

BOOL DrawGrid::OnEraseBkgnd(HWND, HDC) { return TRUE; }

void DrawGrid::OnPaint(HWND hwnd)
{
    // Only the cells in the update region are drawn through the owner.
    const bool scattered = GetUpdateRgn(hwnd, updateRegion_, FALSE) == COMPLEXREGION;
    // The update region had to be copied before this point, as BeginPaint validates the window and
    // leaves that region empty.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // A region that is one rectangle equals rcPaint, so cells need testing against it only when it
    // is scattered.
    paint(dc, toRect(ps.rcPaint), scattered ? updateRegion_ : nullptr, true);
    EndPaint(hwnd, &ps);
}

void DrawGrid::OnPrintClient(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    // The DC here is the caller's and may be a bitmap, so the whole client area is drawn and the
    // picture is told that this is not the screen.
    paint(dc, toRect(client), nullptr, false);
}

void DrawGrid::paint(HDC dc, const Rect& area, HRGN region, bool onScreen)
{
    GdiScreen screen(hwnd_, dc, region, rowDC_, rowPixels_);
    picture_.paint(screen, drawing(), {area}, region != nullptr, onScreen);
}

void DrawGrid::repaintNow()
{
    if (!hwnd_ || !IsWindowVisible(hwnd_))
        return;
    // No DC is needed: updateNow works through the window, and OnPaint gets a DC of its own.
    GdiScreen screen(hwnd_, nullptr, nullptr, rowDC_, rowPixels_);
    picture_.repaintNow(screen, drawing());
}

grid::GridPicture::Drawing DrawGrid::drawing() const
{
    return {&owner_, cursor_.current(), gridFocused(), toRgb(GetSysColor(COLOR_WINDOW))};
}

// ---- the current cell

void DrawGrid::selectCell(grid::Cell cell, bool& canSelect) { owner_.selectCell(cell.col, cell.row, canSelect); }

void DrawGrid::invalidateCells(const Rect& cells)
{
    // Painted when the message loop has nothing else to do.
    const RECT r = toRECT(cells);
    InvalidateRect(hwnd_, &r, FALSE);
}

void DrawGrid::OnLButtonDown(HWND hwnd, BOOL, int x, int y, UINT)
{
    // SetFocus sends WM_SETFOCUS at once, so cursor_ hears of the focus before the press. The
    // capture keeps moves and the button's release coming when the pointer leaves the grid.
    SetFocus(hwnd);
    SetCapture(hwnd);
    cursor_.press({x, y});
}

void DrawGrid::OnMouseMove(HWND, int x, int y, UINT) { cursor_.move({x, y}); }

void DrawGrid::OnLButtonUp(HWND hwnd, int x, int y, UINT)
{
    // The release must come first: ReleaseCapture sends WM_CAPTURECHANGED straight away, and
    // OnCaptureChanged would cancel the drag before cursor_ had finished it.
    cursor_.release({x, y});
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

void DrawGrid::OnCaptureChanged(HWND hwnd, HWND gaining)
{
    // Capture taken again by the grid itself is no loss and leaves the drag alone.
    if (gaining != hwnd)
        cursor_.cancelDrag();
}

void DrawGrid::OnMouseWheel(HWND hwnd, int x, int y, int delta, UINT keys)
{
    // Windows may send the wheel to the focused grid wherever the pointer
    // is; only turns over the grid count.
    if (!underPoint(x, y)) {
        FORWARD_WM_MOUSEWHEEL(hwnd, x, y, delta, keys, DefWindowProcW);
        return;
    }
    // x and y are screen coordinates in a wheel message, unlike in the other mouse messages, so
    // they are not handed on as a client point.
    cursor_.wheel(delta, keys & MK_CONTROL, keys & MK_SHIFT);
}

bool DrawGrid::underPoint(int screenX, int screenY) const
{
    RECT frame;
    // PtInRect leaves out the right and bottom edges: with right at 500, x = 499 is inside and 500
    // is not.
    return hwnd_ && GetWindowRect(hwnd_, &frame) && PtInRect(&frame, POINT{screenX, screenY});
}

void DrawGrid::OnSetFocus(HWND hwnd, HWND)
{
    cursor_.focusChanged();
    readers_->focusGained(hwnd);
}

void DrawGrid::OnKillFocus(HWND, HWND) { cursor_.focusChanged(); }

// ---- assistive technology

void DrawGrid::currentCellMoved() { readers_->currentCellMoved(hwnd_, gridFocused()); }

void DrawGrid::focusGrid() { SetFocus(hwnd_); }

// As a left click on the cell, but the focus stays where it is.
void DrawGrid::chooseCell(grid::Cell cell) { cursor_.click(cell); }

Point DrawGrid::clientOriginOnScreen() const
{
    // The client area's corner, which lies inside the sunken edge and so differs from the window's
    // own corner.
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    return {origin.x, origin.y};
}

}  // namespace tavrin::win32
