// Started by startup_bench: shows either tavrin's main window or a bare Qt
// window of the same size, prints the monotonic time at which the first
// frame finished painting, and exits.
#include <QApplication>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "gridowner.h"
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

// Passes the grid's calls on to the window and reports when the last cell
// is drawn.
class LastCellProbe final : public tavrin::grid::GridOwner {
public:
    explicit LastCellProbe(DrawGrid& grid) : grid_(grid), owner_(*grid.owner()) { grid.setOwner(this); }
    LastCellProbe(const LastCellProbe&) = delete;
    LastCellProbe& operator=(const LastCellProbe&) = delete;
    ~LastCellProbe() { grid_.setOwner(&owner_); }

    void drawCell(int aCol, int aRow, const tavrin::Rect& aRect, tavrin::grid::DrawState aState) override
    {
        owner_.drawCell(aCol, aRow, aRect, aState);
        if (aCol == DrawGrid::ColCount - 1 && aRow == DrawGrid::RowCount - 1)
            reportAndQuit();
    }
    void selectCell(int aCol, int aRow, bool& CanSelect) override { owner_.selectCell(aCol, aRow, CanSelect); }

private:
    DrawGrid& grid_;
    tavrin::grid::GridOwner& owner_;
};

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
    LastCellProbe probe(*window.Spielfeld);
    placeWindow(window, qtlayout::clientTopLeft);
    window.show();
    return app.exec();
}
