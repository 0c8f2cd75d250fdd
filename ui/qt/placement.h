// Where the main window goes on the screen. The one place with
// platform-specific code: a Qt build elsewhere needs no other change.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// The client rectangle moved just enough to lie inside the available area;
// unchanged when it fits. A window larger than the area keeps its top-left
// corner on the area's.
QRect fitClientRect(QRect client, QRect available);

// Puts the window's client area at clientTopLeft, moved to fit the screen's
// available area. Where the platform does not let programs place windows
// (Wayland), leaves placement to the system.
void placeWindow(QWidget& window, QPoint clientTopLeft);
