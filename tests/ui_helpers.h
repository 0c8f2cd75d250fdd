// Shared by the window tests: the colours a person should see, the grid's
// client area as an image, and a look at what the grid asks of its owner.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRgb>
#include <QScreen>

#include <cstring>
#include <functional>
#include <string>

#include "drawgrid.h"
#include "expected_colours.h"
#include "gridowner.h"
#include "unittavrin.h"

// The grid's client area (inside its edge) as the grid paints it now.
inline QImage clientImage(DrawGrid& grid)
{
    return grid.grab(grid.clientRect()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The grid's client area as it is on screen: read back from the window's
// backing store, which is what the platform shows, without painting anew.
inline QImage screenImage(DrawGrid& grid)
{
    const QRect client(grid.mapTo(grid.window(), grid.clientRect().topLeft()), grid.clientRect().size());
    const QPixmap shot = grid.screen()->grabWindow(grid.window()->winId(), client.x(), client.y(), client.width(),
                                                   client.height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

inline QRgb rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The state each cell shows on screen; 16 marks a colour that is no state's.
inline tavrin::Raum shownField(DrawGrid& grid)
{
    const QImage image = screenImage(grid);
    tavrin::Raum shown{};
    for (int col = 0; col < DrawGrid::ColCount; ++col)
        for (int row = 0; row < DrawGrid::RowCount; ++row) {
            const QRgb pixel = image.isNull() ? 0xFFFFFFFF : rgbAt(image, col * DrawGrid::ColWidth + 4, row * DrawGrid::RowHeight + 9);
            int state = 0;
            while (state < 16 && expected::stateColour[state] != pixel)
                ++state;
            shown[col + 1][row + 1] = tavrin::S(state);
        }
    return shown;
}

// The centre of a cell, in the grid widget's coordinates (inside its frame).
inline QPoint cellCentre(DrawGrid& grid, int col, int row)
{
    return DrawGrid::cellRect(col, row).center() + grid.clientRect().topLeft();
}

inline bool sameField(const tavrin::Raum& a, const tavrin::Raum& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Stands between a grid and its owner: passes every call on, then tells the
// test. Gives the grid back to its owner when it goes first.
class OwnerSpy final : public tavrin::grid::GridOwner {
public:
    explicit OwnerSpy(DrawGrid& grid) : grid_(&grid), owner_(grid.owner()) { grid.setOwner(this); }
    OwnerSpy(const OwnerSpy&) = delete;
    OwnerSpy& operator=(const OwnerSpy&) = delete;
    ~OwnerSpy()
    {
        if (grid_ && grid_->owner() == this)
            grid_->setOwner(owner_);
    }

    std::function<void(int col, int row, const tavrin::Rect& rect)> onDrawCell;
    std::function<void(int col, int row)> onSelectCell;

    void drawCell(int aCol, int aRow, const tavrin::Rect& aRect, tavrin::grid::DrawState aState) override
    {
        if (owner_)
            owner_->drawCell(aCol, aRow, aRect, aState);
        if (onDrawCell)
            onDrawCell(aCol, aRow, aRect);
    }
    void selectCell(int aCol, int aRow, bool& CanSelect) override
    {
        if (owner_)
            owner_->selectCell(aCol, aRow, CanSelect);
        if (onSelectCell)
            onSelectCell(aCol, aRow);
    }

private:
    QPointer<DrawGrid> grid_;
    tavrin::grid::GridOwner* owner_;
};
