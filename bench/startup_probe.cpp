// Started by startup_bench: shows either tavrin's main window or a bare Qt
// window of the same size, prints the monotonic time at which the first
// frame finished painting, and exits.
#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "layout.h"
#include "placement.h"
#include "umain.h"

namespace {

long long nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

void reportAndQuit()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::printf("%lld\n", nowNs());
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), palette().window());
        reportAndQuit();
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    if (bare) {
        BareWindow window;
        window.setFixedSize(qtlayout::clientSize);
        placeWindow(window, qtlayout::clientTopLeft);
        window.show();
        return app.exec();
    }
    TfrmMain window;
    // The last cell drawn ends the first frame.
    QObject::connect(window.Spielfeld, &DrawGrid::drawCell, &window, [](int col, int row, const QRect&, DrawGrid::DrawState) {
        if (col == DrawGrid::ColCount - 1 && row == DrawGrid::RowCount - 1)
            reportAndQuit();
    });
    placeWindow(window, qtlayout::clientTopLeft);
    window.show();
    return app.exec();
}
