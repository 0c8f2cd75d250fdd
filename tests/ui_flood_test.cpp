// A long seeded random sequence of real input events and timer ticks: the
// fields stay valid, the picture follows A, the timer follows Start and Stopp.
// Set TAVRIN_FLOOD_SEED to replay a run; the seed is printed either way.
#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QWheelEvent>

#include <cstring>
#include <memory>

#include "ui_helpers.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

constexpr int eventCount = 10000;

bool fieldValid(const Raum& r)
{
    for (S s : r.bytes)
        if (s > 15)
            return false;
    return true;
}

}  // namespace

class FloodTest : public QObject {
    Q_OBJECT

private slots:
    void randomInputKeepsEverythingConsistent()
    {
        quint32 seed = qEnvironmentVariableIsSet("TAVRIN_FLOOD_SEED")
                           ? qEnvironmentVariable("TAVRIN_FLOOD_SEED").toUInt()
                           : QRandomGenerator::global()->generate();
        qInfo("flood seed: %u (replay with TAVRIN_FLOOD_SEED=%u)", seed, seed);
        QRandomGenerator rng(seed);
        auto pick = [&](int n) { return int(rng.bounded(n)); };

        auto window = std::make_unique<TfrmMain>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        DrawGrid* grid = window->Spielfeld;

        bool running = true;
        connect(window->btnStart, &QAbstractButton::clicked, window.get(), [&] { running = true; });
        connect(window->btnStopp, &QAbstractButton::clicked, window.get(), [&] { running = false; });
        bool repainted = false;  // a handler repainted the grid synchronously
        for (QPushButton* b : {window->btnStopp, window->btnLeer, window->btnZufall})
            connect(b, &QAbstractButton::clicked, window.get(), [&] { repainted = true; });

        // During a tick: how many cells were painted while A still held the
        // generation the tick started from.
        const Raum* tickBefore = nullptr;
        int cellsPaintedFromBefore = 0;
        OwnerSpy spy(*grid);
        spy.onDrawCell = [&](int, int, const Rect&) {
            if (tickBefore && std::memcmp(tickBefore->bytes, A.bytes, sizeof A.bytes) == 0)
                ++cellsPaintedFromBefore;
        };

        QPushButton* buttons[] = {window->btnNext, window->btnStart, window->btnStopp, window->btnLeer,
                                  window->btnZufall};
        const Qt::Key letters[] = {Qt::Key_N, Qt::Key_S, Qt::Key_P, Qt::Key_L, Qt::Key_Z};
        const Qt::Key keys[] = {Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down,   Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_Tab,   Qt::Key_Backtab,
                                Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape, Qt::Key_A};
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                                                   Qt::AltModifier, Qt::ShiftModifier | Qt::ControlModifier};
        auto gridPoint = [&] { return QPoint(pick(900) - 40, pick(600) - 40); };

        for (int i = 0; i < eventCount; ++i) {
            repainted = false;
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            switch (pick(8)) {
            case 0:
                QTest::mouseClick(grid, Qt::MouseButton(1 << pick(3)), {}, gridPoint());
                break;
            case 1: {  // a drag, in and out of the grid
                QTest::mousePress(grid, Qt::LeftButton, {}, gridPoint());
                for (int m = pick(5); m > 0; --m)
                    QTest::mouseMove(grid, gridPoint());
                QTest::mouseRelease(grid, Qt::LeftButton, {}, gridPoint());
                break;
            }
            case 2: {
                const QPoint p = gridPoint();
                QWheelEvent wheel(p, grid->mapToGlobal(p), QPoint(), QPoint(0, (pick(5) - 2) * 60), Qt::NoButton,
                                  pick(2) ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(grid, &wheel);
                break;
            }
            case 3:
                QTest::keyClick(focus, letters[pick(5)], modifiers[pick(4)]);
                break;
            case 4:
                QTest::keyClick(focus, keys[pick(15)], modifiers[pick(5)]);
                break;
            case 5: {
                QKeyEvent repeat(QEvent::KeyPress, keys[pick(8)], modifiers[pick(2)], QString(), true);
                QApplication::sendEvent(focus, &repeat);
                break;
            }
            case 6:
                QTest::mouseClick(buttons[pick(5)], Qt::LeftButton);
                break;
            case 7: {
                // A tick, as the timer delivers it: it repaints every cell at
                // once, from the generation it steps from.
                Raum before;
                Kopieren(A, before);
                cellsPaintedFromBefore = 0;
                tickBefore = &before;
                window->Auswerten();
                tickBefore = nullptr;
                QVERIFY2(cellsPaintedFromBefore == 1920, qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
                QVERIFY2(sameField(shownField(*grid), before), qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
                break;
            }
            }
            // Checked before real ticks may come: a tick leaves the screen one
            // generation behind A.
            if (repainted)
                QVERIFY2(sameField(shownField(*grid), A), qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
            if (i % 50 == 0) {
                QApplication::processEvents();  // lets real ticks and deferred repaints through
                // A field at rest is on screen as it is.
                if (window->resting())
                    QVERIFY2(sameField(shownField(*grid), A), qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
            }

            QVERIFY2(fieldValid(A) && fieldValid(B), qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
            QVERIFY2(window->animationRunning() == running, qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
            // The timer is set exactly while the animation runs and the field
            // does not rest, and a field only rests where a step changes nothing.
            QVERIFY2(window->tmrAnimation.isActive() == (running && !window->resting()),
                     qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
            if (window->resting()) {
                Raum next{};
                Spiel(A, next);
                QVERIFY2(sameField(next, A), qPrintable(QString("event %1, seed %2").arg(i).arg(seed)));
            }
            QVERIFY(window->isVisible());
        }
        window->btnStopp->click();
        QVERIFY(sameField(shownField(*grid), A));
    }
};

QTEST_MAIN(FloodTest)
#include "ui_flood_test.moc"
