// The field in a page: its canvas, at one CSS pixel per pixel of the grid and
// sharp at any device pixel ratio or zoom, the ARIA grid over it, and the
// pointer, wheel and keys turned into calls on the shared rules (GridCursor,
// GridPicture), as the desktop grids do. It knows nothing of what the cells
// hold; its owner (GridOwner) fills and names them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ariagrid.h"
#include "geometry.h"
#include "gridcursor.h"
#include "gridowner.h"
#include "gridpicture.h"
#include "readermodel.h"
#include "webpage.h"

namespace tavrin::web {

class WebGrid final : public reader::GridAccess,
                      private grid::GridCursor::Owner,
                      private grid::GridPicture::Screen,
                      private AriaGrid::Listener {
public:
    // The page's field must exist (page::buildWindow).
    explicit WebGrid(grid::GridOwner& owner);
    WebGrid(const WebGrid&) = delete;
    WebGrid& operator=(const WebGrid&) = delete;
    ~WebGrid();

    // Reports the first current cell and puts the whole picture on the
    // canvas.
    void createHandle();
    // Once that picture is on the screen: the cells for readers (a grid of
    // 1920 elements, which the first picture need not wait for), named;
    // then listens to the pointer and the wheel.
    void createReaderGrid();

    // Paints nothing more and hears no more input (the page is to show a
    // message in its place).
    void stop();

    // Where the owner's drawCell fills its cell, in client coordinates.
    CellCanvas& canvas() { return picture_.canvas(); }

    // Every cell drawn through the owner now, the changed ones on screen.
    void repaintNow();

    // A key on the focused field: its current cell moves.
    void key(grid::Key key, bool ctrl, bool shift);

    // From the page's listeners; points in the field's client coordinates.
    void pointer(page::PointerKind kind, Point client);
    // The canvas has a new size in device pixels (a fit, zoom, pixel
    // ratio). Throws std::bad_alloc, the picture unchanged, when its pixels
    // cannot be had.
    void resized();
    // A wheel turn over the field; deltaY and deltaMode as the DOM gives
    // them, wheelDelta the legacy 120 a notch (0 where there is none).
    void wheel(double deltaY, int deltaMode, double wheelDelta, bool ctrl, bool shift);

    // reader::GridAccess
    grid::Cell currentCell() const override { return cursor_.current(); }
    bool gridFocused() const override { return focused_; }
    void focusGrid() override;
    void chooseCell(grid::Cell cell) override;
    Point clientOriginOnScreen() const override { return {0, 0}; }

private:
    using Pixel = grid::GridPicture::Pixel;

    // GridCursor::Owner
    void selectCell(grid::Cell cell, bool& canSelect) override;
    void invalidateCells(const Rect& cells) override { invalid_.push_back(cells); }
    void currentCellMoved() override;

    // GridPicture::Screen
    void fill(const Rect& part) override;
    bool inRegion(const Rect& cell) override;
    grid::GridPicture::RowBuffer rowBuffer() override { return {rowPixels_.data(), grid::allCells.width}; }
    void blitRow(const Rect& band, int row) override;
    void updateNow(const std::vector<Rect>& rects) override;

    // AriaGrid::Listener
    void readerClickedCell(int index) override;
    void focusEntered() override;
    void focusLeft() override;

    grid::GridPicture::Drawing drawing();
    // Paints what was invalidated since the last time.
    void paintInvalid();
    void paintParts(const std::vector<Rect>& parts, bool scattered);
    // The client pixels of a rectangle, scaled to the canvas's device
    // pixels, onto the canvas.
    void show(const Rect& client);
    void mapDevicePixels();

    grid::GridOwner& owner_;
    grid::GridCursor cursor_{*this};
    grid::GridPicture picture_;
    reader::GridReader reader_{*this};
    bool created_ = false;
    std::unique_ptr<AriaGrid> aria_;  // from createReaderGrid on
    bool focused_ = false;
    // A press gives the field the focus: the cell it lands on takes it.
    bool pressing_ = false;
    std::vector<Rect> invalid_;
    double wheelPixels_ = 0;

    // The client area as the grid last painted it (0xFFRRGGBB), one row of
    // cells on its way there, and the canvas's own pixels (RGBA) with the
    // client pixel each device pixel shows.
    std::vector<Pixel> client_;
    std::vector<Pixel> rowPixels_;
    Size device_;
    std::vector<std::uint8_t> devicePixels_;
    std::vector<int> sourceX_;
    std::vector<int> sourceY_;
};

}  // namespace tavrin::web
