#include "webgrid.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "gridgeometry.h"
#include "umain.h"
#include "webpage.h"

namespace tavrin::web {

namespace {

// The page's field has one grid.
WebGrid* theGrid = nullptr;

// The window's colour, in the strips beside the cells.
constexpr std::uint32_t windowColour = 0xFFFFFF;

constexpr Rect clientRect{0, 0, grid::clientSize.width, grid::clientSize.height};

// A wheel notch of a mouse, in pixels, is far more than a touchpad's
// smooth scrolling sends at once (except on macOS: there the legacy
// wheelDelta, 120 a notch, tells a mouse's notch).
constexpr double mouseNotchPixels = 50;
constexpr double macNotchRatio = 10;

}  // namespace

}  // namespace tavrin::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void tavrin_grid_pointer(int kind, int x, int y)
{
    if (tavrin::web::theGrid)
        tavrin::web::theGrid->pointer(tavrin::web::page::PointerKind(kind), {x, y});
}

EMSCRIPTEN_KEEPALIVE void tavrin_grid_wheel(double deltaY, int deltaMode, double wheelDelta, int ctrl, int shift)
{
    if (tavrin::web::theGrid)
        tavrin::web::theGrid->wheel(deltaY, deltaMode, wheelDelta, ctrl != 0, shift != 0);
}

EMSCRIPTEN_KEEPALIVE void tavrin_page_resized()
{
    if (!tavrin::web::theGrid)
        return;
    try {
        tavrin::web::theGrid->resized();
    } catch (const std::bad_alloc&) {
        tavrin::web::stopForLackOfMemory();
    }
}

}  // extern "C"

// The left button or a finger: the pointer is captured, so a drag goes on
// outside the field (and the page). A point is taken to the field's client
// pixels through the layout's size of the client area, floored. One pointer
// drags at a time: a second finger does not take over. The left button
// pressed while another is held comes as a move; a right click opens no
// menu over the field (WebKit's would swallow the next release).
EM_JS(void, grid_listen_to_pointer, (),
{
    const page = Module.page;
    const kinds = page.pointer;
    const size = page.layout.client;
    const client = page.element('client');
    const canvas = page.element('canvas');
    let dragging = null;
    const send = (kind, event) => {
        const box = canvas.getBoundingClientRect();
        const x = Math.floor((event.clientX - box.left) * size.width / box.width);
        const y = Math.floor((event.clientY - box.top) * size.height / box.height);
        _tavrin_grid_pointer(kind, x, y);
    };
    const press = (event) => {
        // The field takes the focus itself: the cell the press lands on.
        event.preventDefault();
        dragging = event.pointerId;
        client.setPointerCapture(event.pointerId);
        send(kinds.press, event);
    };
    const release = (event) => {
        dragging = null;
        send(kinds.release, event);
    };
    client.addEventListener('pointerdown', (event) => {
        if (event.button === 0 && dragging === null)
            press(event);
    });
    client.addEventListener('mousedown', (event) => event.preventDefault());
    client.addEventListener('contextmenu', (event) => event.preventDefault());
    client.addEventListener('pointermove', (event) => {
        const leftChanged = event.button === 0;
        if (leftChanged && dragging === null && (event.buttons & 1))
            press(event);
        else if (event.pointerId !== dragging)
            return;
        else if (leftChanged && !(event.buttons & 1))
            release(event);
        else
            send(kinds.move, event);
    });
    client.addEventListener('pointerup', (event) => {
        if (event.pointerId === dragging && event.button === 0)
            release(event);
    });
    const cancel = (event) => {
        if (event.pointerId !== dragging)
            return;
        dragging = null;
        _tavrin_grid_pointer(kinds.cancel, 0, 0);
    };
    client.addEventListener('pointercancel', cancel);
    client.addEventListener('lostpointercapture', cancel);
    // Taken: neither the page scrolls nor, with Ctrl, zooms.
    client.addEventListener('wheel', (event) => {
        event.preventDefault();
        const wheelDelta = typeof event.wheelDeltaY === 'number' ? event.wheelDeltaY : 0;
        _tavrin_grid_wheel(event.deltaY, event.deltaMode, wheelDelta, event.ctrlKey, event.shiftKey);
    }, {passive: false});
});

namespace tavrin::web {

WebGrid::WebGrid(grid::GridOwner& owner)
    : owner_(owner),
      client_(std::size_t(clientRect.width * clientRect.height), CellCanvas::opaque(windowColour)),
      rowPixels_(std::size_t(grid::allCells.width * grid::RowHeight))
{
    theGrid = this;
}

WebGrid::~WebGrid()
{
    if (theGrid == this)
        theGrid = nullptr;
}

void WebGrid::createHandle()
{
    cursor_.createHandle();
    created_ = true;
    invalid_.clear();
    mapDevicePixels();
    paintParts({clientRect}, false);
}

void WebGrid::stop()
{
    created_ = false;
    if (theGrid == this)
        theGrid = nullptr;
}

void WebGrid::createReaderGrid()
{
    aria_ = std::make_unique<AriaGrid>(reader_, static_cast<AriaGrid::Listener&>(*this));
    grid_listen_to_pointer();
}

grid::GridPicture::Drawing WebGrid::drawing()
{
    return {&owner_, cursor_.current(), focused_, windowColour};
}

void WebGrid::repaintNow()
{
    if (!created_)
        return;
    picture_.repaintNow(*this, drawing());
    // The field may have changed where the picture did not (a step paints
    // the generation it started from): the names follow the field.
    if (aria_)
        aria_->fieldChanged();
}

void WebGrid::selectCell(grid::Cell cell, bool& canSelect)
{
    owner_.selectCell(cell.col, cell.row, canSelect);
    // Marked, though the picture may show it only later.
    if (aria_)
        aria_->fieldChanged();
}

void WebGrid::paintInvalid()
{
    if (invalid_.empty() || !created_)
        return;
    std::vector<Rect> parts;
    parts.swap(invalid_);
    paintParts(parts, parts.size() > 1);
}

void WebGrid::paintParts(const std::vector<Rect>& parts, bool scattered)
{
    invalid_ = parts;  // the region, while the picture asks for it
    picture_.paint(*this, drawing(), parts, scattered, true);
    invalid_.clear();
    for (const Rect& part : parts)
        show(part);
}

// ---- the picture's screen

void WebGrid::fill(const Rect& part)
{
    const Pixel colour = CellCanvas::opaque(windowColour);
    for (int y = part.top; y < part.bottom(); ++y)
        std::fill_n(client_.begin() + y * clientRect.width + part.left, part.width, colour);
}

bool WebGrid::inRegion(const Rect& cell)
{
    return std::any_of(invalid_.begin(), invalid_.end(),
                       [&cell](const Rect& part) { return !part.intersected(cell).isEmpty(); });
}

void WebGrid::blitRow(const Rect& band, int row)
{
    const int top = row * grid::RowHeight;
    for (int y = band.top; y < band.bottom(); ++y)
        std::copy_n(rowPixels_.begin() + (y - top) * grid::allCells.width + band.left, band.width,
                    client_.begin() + y * clientRect.width + band.left);
}

void WebGrid::updateNow(const std::vector<Rect>& rects) { paintParts(rects, rects.size() > 1); }

// ---- the canvas, in device pixels

void WebGrid::mapDevicePixels()
{
    const Size size = page::canvasDeviceSize();
    const Size device{std::max(size.width, 1), std::max(size.height, 1)};
    // Everything new is had before anything changes: without the memory the
    // field stays as it was (std::bad_alloc).
    std::vector<std::uint8_t> pixels(std::size_t(device.width) * std::size_t(device.height) * 4, 0);
    // Each device pixel shows the client pixel its centre lies in, so every
    // client pixel's edge, and thus every cell's, falls on a device pixel's.
    const auto map = [](int deviceLength, int clientLength, int cellLength, int cellCount) {
        std::vector<int> source(static_cast<std::size_t>(deviceLength));
        for (int d = 0; d < deviceLength; ++d)
            source[std::size_t(d)] =
                std::min(clientLength - 1, int((2.0 * d + 1) * clientLength / (2.0 * deviceLength)));
        // Shown smaller than drawn, a cell could lose its line: its last
        // device pixel shows the line (already so at any larger size).
        for (std::size_t d = 0; d < source.size(); ++d) {
            const int cell = source[d] / cellLength;
            if (cell < cellCount && (d + 1 == source.size() || source[d + 1] / cellLength != cell))
                source[d] = cell * cellLength + cellLength - 1;
        }
        return source;
    };
    std::vector<int> sourceX = map(device.width, clientRect.width, grid::ColWidth, grid::ColCount);
    std::vector<int> sourceY = map(device.height, clientRect.height, grid::RowHeight, grid::RowCount);
    device_ = device;
    devicePixels_.swap(pixels);
    sourceX_.swap(sourceX);
    sourceY_.swap(sourceY);
    page::sizeCanvas(device_);
}

void WebGrid::show(const Rect& part)
{
    const Rect client = part.intersected(clientRect);
    if (client.isEmpty())
        return;
    // The device pixels whose client pixels lie in the part.
    const auto firstAtOrAfter = [](const std::vector<int>& source, int clientPos) {
        return int(std::lower_bound(source.begin(), source.end(), clientPos) - source.begin());
    };
    const int left = firstAtOrAfter(sourceX_, client.left);
    const int right = firstAtOrAfter(sourceX_, client.right());
    const int top = firstAtOrAfter(sourceY_, client.top);
    const int bottom = firstAtOrAfter(sourceY_, client.bottom());
    if (left >= right || top >= bottom)
        return;
    for (int y = top; y < bottom; ++y) {
        const Pixel* from = client_.data() + sourceY_[std::size_t(y)] * clientRect.width;
        std::uint8_t* to = devicePixels_.data() + (std::size_t(y) * std::size_t(device_.width) + std::size_t(left)) * 4;
        for (int x = left; x < right; ++x, to += 4) {
            const Pixel p = from[sourceX_[std::size_t(x)]];
            to[0] = std::uint8_t(p >> 16);
            to[1] = std::uint8_t(p >> 8);
            to[2] = std::uint8_t(p);
            to[3] = 0xFF;
        }
    }
    page::putPixels(devicePixels_.data(), device_, {left, top, right - left, bottom - top});
}

void WebGrid::resized()
{
    if (!created_)
        return;
    mapDevicePixels();
    show(clientRect);
}

// ---- input

void WebGrid::pointer(page::PointerKind kind, Point client)
{
    switch (kind) {
    case page::PointerPress:
        pressing_ = true;
        cursor_.press(client);
        pressing_ = false;
        // A press on the current cell moves nothing: it takes the focus here.
        if (!aria_->hasFocus())
            aria_->focusCurrent();
        break;
    case page::PointerMove: cursor_.move(client); break;
    case page::PointerRelease: cursor_.release(client); break;
    case page::PointerCancel: cursor_.cancelDrag(); break;
    }
    paintInvalid();
}

void WebGrid::wheel(double deltaY, int deltaMode, double wheelDelta, bool ctrl, bool shift)
{
    if (deltaY == 0)
        return;
    // Positive: turned away from the user, as the shared rules count (and
    // as wheelDelta does).
    const double away = -deltaY;
    int angle = 0;
    // macOS: whole notches of wheelDelta over a tenth as many pixels or
    // fewer (Chromium elsewhere counts 40 pixels of a touchpad a notch).
    const bool notchOnMac = wheelDelta != 0 && std::fmod(wheelDelta, grid::WheelNotch) == 0 &&
                            (wheelDelta > 0) == (away > 0) && std::abs(away) * macNotchRatio <= std::abs(wheelDelta);
    if (deltaMode == DOM_DELTA_PIXEL && std::abs(away) < mouseNotchPixels && notchOnMac) {
        // A mouse's notches as macOS reports them: a few accelerated pixels.
        angle = int(wheelDelta);
    } else if (deltaMode == DOM_DELTA_PIXEL && std::abs(away) < mouseNotchPixels) {
        // A touchpad's smooth scrolling adds up to notches.
        wheelPixels_ += away;
        angle = int(wheelPixels_);
        wheelPixels_ -= angle;
    } else {
        // A mouse's notches, however the browser measures them: at least one.
        const double notches = deltaMode == DOM_DELTA_PIXEL ? std::round(std::abs(away) / grid::WheelNotch) : 1;
        angle = int(std::max(1.0, notches)) * grid::WheelNotch * (away > 0 ? 1 : -1);
    }
    cursor_.wheel(angle, ctrl, shift);
    paintInvalid();
}

void WebGrid::key(grid::Key key, bool ctrl, bool shift)
{
    cursor_.key(key, ctrl, shift);
    paintInvalid();
}

// ---- focus and readers

void WebGrid::currentCellMoved()
{
    // Before the reader grid is there, it learns the current cell as it is made.
    if (aria_)
        aria_->showCurrent(reader::indexOf(cursor_.current()), focused_ || pressing_);
}

void WebGrid::focusGrid()
{
    if (aria_)
        aria_->focusCurrent();
}

void WebGrid::chooseCell(grid::Cell cell)
{
    cursor_.click(cell);
    paintInvalid();
}

void WebGrid::readerClickedCell(int index)
{
    if (reader::isCellIndex(index))
        reader_.mark(index);
}

void WebGrid::focusEntered()
{
    focused_ = true;
    cursor_.focusChanged();
    paintInvalid();
}

void WebGrid::focusLeft()
{
    focused_ = false;
    cursor_.focusChanged();
    paintInvalid();
}

}  // namespace tavrin::web
