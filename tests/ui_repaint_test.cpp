// What a repaint leaves on screen, pixel for pixel: after a change of few or
// many cells, the window's backing store (what the platform shows) must equal
// a fresh render of the grid. Reading one pixel per cell, or a fresh render
// alone, misses a repaint region that is off by a few pixels.
#include <QTest>

#include <memory>

#include "ui_helpers.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

// Where two pictures of the grid's client area differ, in words; empty when
// they are the same.
QString pixelDifference(const QImage& screen, const QImage& fresh)
{
    if (screen.size() != fresh.size())
        return QString("the screen shows %1 x %2 pixels, a fresh render %3 x %4")
            .arg(screen.width())
            .arg(screen.height())
            .arg(fresh.width())
            .arg(fresh.height());
    int count = 0;
    QPoint first;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (rgbAt(screen, x, y) != rgbAt(fresh, x, y) && count++ == 0)
                first = {x, y};
    if (count == 0)
        return {};
    return QString("%1 pixels differ; the first at %2, %3 is %4 on screen, %5 in a fresh render")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(rgbAt(screen, first.x(), first.y()), 6, 16, QChar('0'))
        .arg(rgbAt(fresh, first.x(), first.y()), 6, 16, QChar('0'));
}

// Marks cells that touch no other marked cell: each is a rectangle of its
// own in the repaint.
void markScattered(int count)
{
    for (int i = 0; i < count; ++i)
        A[1 + (i % 20) * 4][1 + (i / 20) * 2] = 12;
}

}  // namespace

class RepaintTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;

private slots:
    void init()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->btnStopp->click();  // no ticks meanwhile
    }
    void cleanup() { window.reset(); }

    void theScreenEqualsAFreshRenderAfterAChange_data()
    {
        QTest::addColumn<QString>("change");
        // Up to 32 rectangles are repainted one by one, more as their bounds.
        for (const char* change : {"one cell", "32 scattered cells", "33 scattered cells", "Zufall",
                                   "Zufall, a step, then Stopp", "Zufall, then leer"})
            QTest::newRow(change) << QString(change);
    }
    void theScreenEqualsAFreshRenderAfterAChange()
    {
        QFETCH(QString, change);
        DrawGrid& grid = *window->Spielfeld;
        if (change == "one cell") {
            A[40][12] = 9;
            window->btnStopp->click();
        } else if (change.endsWith("scattered cells")) {
            markScattered(change.section(' ', 0, 0).toInt());
            window->btnStopp->click();
        } else {
            window->btnZufall->click();
            if (change.endsWith("Stopp")) {
                window->btnNext->click();   // shows the generation stepped from
                window->btnStopp->click();  // shows the newest
            } else if (change.endsWith("leer")) {
                window->btnLeer->click();
            }
        }
        const QImage screen = screenImage(grid);  // before the render, which repaints the grid's picture
        const QString difference = pixelDifference(screen, clientImage(grid));
        QVERIFY2(difference.isEmpty(), qPrintable(change + ": " + difference));
    }
};

QTEST_MAIN(RepaintTest)
#include "ui_repaint_test.moc"
