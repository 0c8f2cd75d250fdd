#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect fitClientRect(QRect client, QRect available)
{
    const int left = std::max(available.left(), std::min(client.left(), available.right() + 1 - client.width()));
    const int top = std::max(available.top(), std::min(client.top(), available.bottom() + 1 - client.height()));
    return {QPoint(left, top), client.size()};
}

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
        client = fitClientRect(client, screen->availableGeometry());
    window.setGeometry(client);  // the client area, not the frame
}
