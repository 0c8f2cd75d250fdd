// Where the main window goes on the screen: the one place that knows which
// windowing systems let a program place its window (the POSIX signals that
// end the session are session.cpp's).
#pragma once

#include <QPoint>

class QWidget;

// Puts the window's client area at clientTopLeft, moved to fit the screen's
// available area (tavrin::layout::fitClientRect). Where the platform does
// not let programs place windows (Wayland), leaves placement to the system.
void placeWindow(QWidget& window, QPoint clientTopLeft);
