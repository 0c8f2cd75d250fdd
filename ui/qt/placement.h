// Where the main window goes on the screen. The one place with
// platform-specific code: a Qt build elsewhere needs no other change.
#pragma once

#include <QPoint>

class QWidget;

// Puts the window's client area at clientTopLeft, moved to fit the screen's
// available area (tavrin::layout::fitClientRect). Where the platform does
// not let programs place windows (Wayland), leaves placement to the system.
void placeWindow(QWidget& window, QPoint clientTopLeft);
