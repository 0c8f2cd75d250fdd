// The window's fixed layout in Qt's types, and what only the Qt window
// chooses: the face of its button bar.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "formlayout.h"
#include "qtgeometry.h"

namespace qtlayout {

using tavrin::layout::formCaption;
using tavrin::layout::formName;
using tavrin::layout::gridName;
using tavrin::layout::outOfMemoryMessage;
using tavrin::layout::panelName;
using tavrin::layout::timerInterval;
using tavrin::layout::timerName;

constexpr QPoint clientTopLeft = toQPoint(tavrin::layout::clientTopLeft);  // on the screen
constexpr QSize clientSize = toQSize(tavrin::layout::clientSize);
constexpr QRect grid = toQRect(tavrin::layout::grid);
constexpr QRect panel = toQRect(tavrin::layout::panel);
constexpr QRect buttonGeometry(int button) { return toQRect(tavrin::layout::buttons[button].geometry); }

// One narrow face for the whole bar, so that "Nächster Zeittakt" fits its
// button with room to spare (Debian: fonts-liberation).
constexpr char buttonFontFamily[] = "Liberation Sans Narrow";
constexpr int buttonFontPointSize = 9;

}  // namespace qtlayout
