// Reference windows for bench/cpu_share.sh, each the size of tavrin's window
// and ticking every 40 ms like its animation:
//   anchor_window timer   a timer that does nothing else
//   anchor_window small   repaints one 10 x 20 rectangle per tick
//   anchor_window full    fills the whole window per tick
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

#include "layout.h"
#include "placement.h"

namespace {

class AnchorWindow : public QWidget {
public:
    explicit AnchorWindow(QRect tickArea) : tickArea_(tickArea)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(qtlayout::clientSize);
        setWindowTitle(QStringLiteral("anchor"));
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(qtlayout::timerInterval);
        connect(&timer_, &QTimer::timeout, this, &AnchorWindow::tick);
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // A different colour each tick, so that every paint changes pixels.
        QPainter(this).fillRect(event->rect(), (ticks_ & 1) ? Qt::red : Qt::darkGreen);
    }

private:
    void tick()
    {
        ++ticks_;
        if (!tickArea_.isEmpty())
            repaint(tickArea_);
    }

    QRect tickArea_;
    QTimer timer_;
    int ticks_ = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "";
    QRect tickArea;
    if (std::strcmp(mode, "small") == 0)
        tickArea = QRect(0, 0, 10, 20);
    else if (std::strcmp(mode, "full") == 0)
        tickArea = QRect(QPoint(0, 0), qtlayout::clientSize);
    else if (std::strcmp(mode, "timer") != 0) {
        std::fprintf(stderr, "usage: %s timer|small|full\n", argv[0]);
        return 2;
    }
    AnchorWindow window(tickArea);
    placeWindow(window, qtlayout::clientTopLeft);
    window.show();
    return app.exec();
}
