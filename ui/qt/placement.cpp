#include "placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "formlayout.h"
#include "qtgeometry.h"

void placeWindow(QWidget& window, QPoint clientTopLeft)
{
    // Platform specific: Wayland clients cannot position their windows.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;

    QRect client(clientTopLeft, window.size());
    const QScreen* screen = QGuiApplication::screenAt(clientTopLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        client = toQRect(tavrin::layout::fitClientRect(toRect(client), toRect(screen->availableGeometry())));
    window.setGeometry(client);  // the client area, not the frame
}
