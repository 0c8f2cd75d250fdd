// Shared by the window tests: the colours a person should see, and the grid's
// client area as an image.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstring>

#include "drawgrid.h"
#include "expected_colours.h"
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

inline bool sameField(const tavrin::Raum& a, const tavrin::Raum& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}
