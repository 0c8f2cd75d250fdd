// What the buttons and the timer do to the fields and to the picture.
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

#include "panelbutton.h"
#include "ui_helpers.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

long residentPages()
{
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident;
}

// The generation after `from`, as the core computes it.
Raum stepped(const Raum& from)
{
    Raum next{};
    Spiel(from, next);
    return next;
}

// A 3 x 3 block of red cells at columns and rows 9 to 11: the field then
// alternates between two generations and never rests.
void putRedBlock()
{
    for (int x = 9; x <= 11; ++x)
        for (int y = 9; y <= 11; ++y)
            A[x][y] = 7;
}

}  // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TfrmMain> window;

    // A shown window with the animation stopped and a 3 x 3 block of 15s.
    void makeStoppedWindowWithBlock()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->btnStopp->click();
        for (int x = 9; x <= 11; ++x)
            for (int y = 9; y <= 11; ++y)
                A[x][y] = 15;
    }

private slots:
    void cleanup() { window.reset(); }

    void startsRunningWithTheTopLeftCellMarked()
    {
        window = std::make_unique<TfrmMain>();
        QVERIFY(window->animationRunning());
        QVERIFY(window->tmrAnimation.isActive());
        QCOMPARE(window->tmrAnimation.timerType(), Qt::PreciseTimer);
        Raum expectedStart{};
        expectedStart[1][1] = 7;
        QVERIFY(sameField(A, expectedStart));
        QVERIFY(sameField(B, Raum{}));
        // A tick leaves a lone red cell as it is; from then on the field
        // rests: the animation runs, but its timer wakes nobody.
        window->show();
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        QCOMPARE(ticks.count(), 1);
        QVERIFY(window->resting());
        QVERIFY(window->animationRunning());
        QVERIFY(!window->tmrAnimation.isActive());
        QVERIFY(!ticks.wait(10 * 40));
        QVERIFY(sameField(A, expectedStart));
        QVERIFY(sameField(shownField(*window->Spielfeld), expectedStart));
    }

    // The one change the grid does not repaint at once, a mark on its
    // current cell, shows with the next tick, at rest as when not.
    void aMarkOnTheCurrentCellAtRestShowsWithTheNextTick()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->btnLeer->click();
        window->Spielfeld->setFocus();  // the grid paints its current cell now, not on the click
        QTRY_VERIFY(window->resting());
        QVERIFY(sameField(shownField(*window->Spielfeld), Raum{}));
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        QTest::mouseClick(window->Spielfeld, Qt::LeftButton, {}, cellCentre(*window->Spielfeld, 0, 0));  // the current cell
        Raum marked{};
        marked[1][1] = 7;
        QVERIFY(sameField(A, marked));
        QVERIFY(!window->resting());
        QVERIFY(window->tmrAnimation.isActive());
        QVERIFY(window->tmrAnimation.remainingTime() > 30);  // a full period from the change
        QVERIFY(sameField(shownField(*window->Spielfeld), Raum{}));
        QVERIFY(ticks.wait(1000));
        QCOMPARE(ticks.count(), 1);
        QVERIFY(sameField(shownField(*window->Spielfeld), marked));
        // A lone red cell: at rest again after that one tick.
        QVERIFY(window->resting());
        QVERIFY(!ticks.wait(10 * 40));
    }

    // After a rest, a change runs on as if there had been no rest: every tick
    // shows the next generation of the changed field, each a period apart,
    // until the field rests again, on the picture a program that never
    // rests would go on showing.
    void aChangeAfterARestGoesOnAsWithoutOne()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->btnLeer->click();
        QTRY_VERIFY(window->resting());
        // The row of three red cells needs ten steps to come to rest.
        Raum expected{};
        for (int x = 9; x <= 11; ++x)
            expected[x][10] = 7;
        QList<Raum> shownAtTicks;
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        QObject watching;  // the connection ends with this test
        connect(&window->tmrAnimation, &QTimer::timeout, &watching,
                [&] { shownAtTicks.append(shownField(*window->Spielfeld)); });
        // One drag, handled before any tick can come.
        DrawGrid& grid = *window->Spielfeld;
        QTest::mousePress(&grid, Qt::LeftButton, {}, cellCentre(grid, 8, 9));
        QTest::mouseMove(&grid, cellCentre(grid, 9, 9));
        QTest::mouseMove(&grid, cellCentre(grid, 10, 9));
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, cellCentre(grid, 10, 9));
        QCOMPARE(ticks.count(), 0);
        QVERIFY(sameField(A, expected));
        QTRY_VERIFY_WITH_TIMEOUT(window->resting(), 5000);
        QCOMPARE(ticks.count(), 11);
        for (int tick = 0; tick < 11; ++tick) {
            QVERIFY2(sameField(shownAtTicks[tick], expected), qPrintable(QString("tick %1").arg(tick + 1)));
            expected = stepped(expected);
        }
        // The eleventh step gave back the tenth generation.
        QVERIFY(sameField(stepped(expected), expected));
        QVERIFY(sameField(A, expected));
        QVERIFY(sameField(shownField(*window->Spielfeld), expected));
        QVERIFY(!ticks.wait(10 * 40));
    }

    void nextStepShowsTheGenerationSteppedFrom()
    {
        makeStoppedWindowWithBlock();
        Raum before;
        Kopieren(A, before);
        QList<Raum> paintedDuringStep;
        OwnerSpy spy(*window->Spielfeld);
        spy.onDrawCell = [&](int col, int row, const Rect&) {
            if (col == 79 && row == 23)
                paintedDuringStep.append(A);
        };
        window->btnNext->click();
        // The repaint happened at once, inside the handler, before the copy.
        QCOMPARE(paintedDuringStep.size(), 1);
        QVERIFY(sameField(paintedDuringStep.first(), before));
        QVERIFY(sameField(A, stepped(before)));
        QVERIFY(sameField(B, A));
        QVERIFY(!window->tmrAnimation.isActive());
        // Stopp shows the newest generation.
        window->btnStopp->click();
        QVERIFY(sameField(shownField(*window->Spielfeld), stepped(before)));
    }

    void stoppKeepsARandomFillAndMarkedCells()
    {
        makeStoppedWindowWithBlock();
        window->btnZufall->click();
        Raum random;
        Kopieren(A, random);
        A[5][5] = 7;  // as a click would mark it
        random[5][5] = 7;
        window->btnStopp->click();
        QVERIFY(sameField(A, random));
        QVERIFY(sameField(shownField(*window->Spielfeld), random));
        QVERIFY(!window->tmrAnimation.isActive());
    }

    void zufallFillsAAtRandomAndLeavesB()
    {
        makeStoppedWindowWithBlock();
        Kopieren(A, B);
        Raum bBefore;
        Kopieren(B, bBefore);
        window->btnZufall->click();
        QVERIFY(sameField(B, bBefore));
        QVERIFY(!sameField(A, bBefore));
        // Shown at once; the next step starts from the random field.
        Raum random;
        Kopieren(A, random);
        QVERIFY(sameField(shownField(*window->Spielfeld), random));
        window->btnNext->click();
        QVERIFY(sameField(A, stepped(random)));
    }

    void leerClearsBothFieldsInEitherState_data()
    {
        QTest::addColumn<bool>("running");
        QTest::newRow("stopped") << false;
        QTest::newRow("running") << true;
    }
    void leerClearsBothFieldsInEitherState()
    {
        QFETCH(bool, running);
        makeStoppedWindowWithBlock();
        window->btnNext->click();
        if (running)
            window->btnStart->click();
        window->btnLeer->click();
        QVERIFY(sameField(A, Raum{}));
        QVERIFY(sameField(B, Raum{}));
        QVERIFY(sameField(shownField(*window->Spielfeld), Raum{}));
        QCOMPARE(window->tmrAnimation.isActive(), running);
    }

    // Only what changed goes on screen, so a lone change must not be missed,
    // least of all at the field's edges.
    void aCellChangedBetweenTwoTicksShowsAfterTheSecond_data()
    {
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("top left") << QPoint(1, 1);
        QTest::newRow("top right") << QPoint(80, 1);
        QTest::newRow("bottom left") << QPoint(1, 24);
        QTest::newRow("bottom right") << QPoint(80, 24);
        QTest::newRow("middle") << QPoint(41, 13);
    }
    void aCellChangedBetweenTwoTicksShowsAfterTheSecond()
    {
        QFETCH(QPoint, cell);
        makeStoppedWindowWithBlock();
        window->btnLeer->click();
        window->btnNext->click();  // an empty field stays empty
        QVERIFY(sameField(shownField(*window->Spielfeld), Raum{}));
        A[cell.x()][cell.y()] = 9;
        Raum changed;
        Kopieren(A, changed);
        window->btnNext->click();
        QVERIFY(sameField(shownField(*window->Spielfeld), changed));
        // And back: the step's result (a lone cell keeps its state) shows too.
        A[cell.x()][cell.y()] = 0;
        window->btnNext->click();
        QVERIFY(sameField(shownField(*window->Spielfeld), Raum{}));
    }

    void aWindowShownAgainShowsTheFieldAsItIsNow()
    {
        makeStoppedWindowWithBlock();
        window->btnStopp->click();
        window->hide();
        window->btnZufall->click();  // while hidden nothing is painted
        Raum random;
        Kopieren(A, random);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(sameField(shownField(*window->Spielfeld), random));
        // Still in step with the screen: a repaint with nothing changed keeps it.
        window->btnStopp->click();
        QVERIFY(sameField(shownField(*window->Spielfeld), random));
    }

    void aPictureTakenOfTheGridDoesNotCountAsShown()
    {
        makeStoppedWindowWithBlock();
        window->btnStopp->click();
        A[1][1] = 9;
        QCOMPARE(rgbAt(clientImage(*window->Spielfeld), 4, 9), expected::stateColour[9]);
        Raum marked;
        Kopieren(A, marked);
        window->btnStopp->click();
        QVERIFY(sameField(shownField(*window->Spielfeld), marked));
    }

    void startKeepsTheRhythmOfARunningTimer()
    {
        window = std::make_unique<TfrmMain>();
        putRedBlock();  // so that the timer keeps ticking
        // Restarting would put the next tick a full period away again, and
        // Start held down (key repeat) would then hold the animation still.
        QTRY_VERIFY(window->tmrAnimation.remainingTime() <= 25);
        window->btnStart->click();
        QVERIFY(window->tmrAnimation.remainingTime() <= 25);
        window->btnStopp->click();
        QVERIFY(!window->animationRunning());
        QVERIFY(!window->tmrAnimation.isActive());
        window->btnStart->click();
        QVERIFY(window->animationRunning());
        QVERIFY(window->tmrAnimation.isActive());
        QVERIFY(window->tmrAnimation.remainingTime() > 30);  // a full period from the click
    }

    // The same at rest: Start leaves a resting animation at rest, and after
    // Stopp it starts a full period from the click; the tick then finds the
    // field still and rests again.
    void startAndStoppAtRest()
    {
        window = std::make_unique<TfrmMain>();
        QTRY_VERIFY(window->resting());
        window->btnStart->click();
        QVERIFY(window->resting());
        QVERIFY(window->animationRunning());
        QVERIFY(!window->tmrAnimation.isActive());
        window->btnStopp->click();
        QVERIFY(!window->resting());
        QVERIFY(!window->animationRunning());
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        window->btnStart->click();
        QVERIFY(window->tmrAnimation.isActive());
        QVERIFY(window->tmrAnimation.remainingTime() > 30);
        QVERIFY(ticks.wait(1000));
        QCOMPARE(ticks.count(), 1);
        QVERIFY(window->resting());
        QVERIFY(window->animationRunning());
    }

    void aRunningAnimationStepsOnItsOwn()
    {
        makeStoppedWindowWithBlock();
        Raum before;
        Kopieren(A, before);
        window->btnStart->click();
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        // Stop right after the first tick's step.
        connect(&window->tmrAnimation, &QTimer::timeout, window.get(), [this] { window->btnStopp->click(); });
        QTRY_COMPARE(ticks.count(), 1);
        QVERIFY(sameField(A, stepped(before)));
    }

    void tenThousandTicksKeepResidentMemoryFlat()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's quarantine holds on to freed blocks, so resident memory grows whatever the "
              "program does; the plain build runs this check");
#endif
        makeStoppedWindowWithBlock();
        Zufall(A);
        for (int i = 0; i < 1000; ++i)
            window->Auswerten();
        const long before = residentPages();
        for (int i = 0; i < 10000; ++i) {
            window->Auswerten();
            if (i % 100 == 0)
                QApplication::processEvents();
        }
        const long growth = residentPages() - before;
        QVERIFY2(growth < 256, qPrintable(QString("grew by %1 pages").arg(growth)));
    }

    void closingWhileRunningStopsTheTimerFirst_data()
    {
        QTest::addColumn<bool>("resting");
        QTest::newRow("ticking") << false;
        QTest::newRow("resting") << true;
    }
    void closingWhileRunningStopsTheTimerFirst()
    {
        QFETCH(bool, resting);
        window = std::make_unique<TfrmMain>();
        if (!resting)
            putRedBlock();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(window->resting(), resting);
        QVERIFY(window->animationRunning());
        QCOMPARE(window->tmrAnimation.isActive(), !resting);
        QVERIFY(window->close());
        QVERIFY(!window->animationRunning());
        QVERIFY(!window->tmrAnimation.isActive());
    }
};

QTEST_MAIN(CommandsTest)
#include "ui_commands_test.moc"
