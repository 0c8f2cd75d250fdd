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
        QVERIFY(window->tmrAnimation.isActive());
        QCOMPARE(window->tmrAnimation.timerType(), Qt::PreciseTimer);
        Raum expectedStart{};
        expectedStart[1][1] = 7;
        QVERIFY(sameField(A, expectedStart));
        QVERIFY(sameField(B, Raum{}));
        // Ticks leave a lone red cell as it is.
        window->show();
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        QVERIFY(ticks.wait(1000));
        QTRY_VERIFY(ticks.count() >= 2);
        QVERIFY(sameField(A, expectedStart));
        QVERIFY(sameField(shownField(*window->Spielfeld), expectedStart));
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
        // Restarting would put the next tick a full period away again, and
        // Start held down (key repeat) would then hold the animation still.
        QTRY_VERIFY(window->tmrAnimation.remainingTime() <= 25);
        window->btnStart->click();
        QVERIFY(window->tmrAnimation.remainingTime() <= 25);
        window->btnStopp->click();
        QVERIFY(!window->tmrAnimation.isActive());
        window->btnStart->click();
        QVERIFY(window->tmrAnimation.isActive());
        QVERIFY(window->tmrAnimation.remainingTime() > 30);  // a full period from the click
    }

    void aRunningAnimationStepsOnItsOwn()
    {
        makeStoppedWindowWithBlock();
        Raum before;
        Kopieren(A, before);
        window->btnStart->click();
        QSignalSpy ticks(&window->tmrAnimation, &QTimer::timeout);
        // Stop right after the first tick's step.
        connect(&window->tmrAnimation, &QTimer::timeout, window.get(), [this] { window->tmrAnimation.stop(); });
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

    void closingWhileRunningStopsTheTimerFirst()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->tmrAnimation.isActive());
        QVERIFY(window->close());
        QVERIFY(!window->tmrAnimation.isActive());
    }
};

QTEST_MAIN(CommandsTest)
#include "ui_commands_test.moc"
