// The main routine: a normal start and close, and a start-up that runs out
// of memory while the rings are built.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include "failing_nodes.h"
#include "program.h"
#include "umain.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

// Calls `act` on the first top-level widget for which `found` holds, from
// within the event loop that runProgram() runs.
void whenShown(const std::function<bool(QWidget*)>& found, const std::function<void(QWidget*)>& act)
{
    // Has to be set up before runProgram(), which blocks until its loop ends. The timer also fires
    // in the nested loop of a message box.
    auto* poll = new QTimer(qApp);
    // Captures by value, since the callbacks are called after whenShown() has returned.
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && found(w)) {
                // The timer's own slot is running, so deletion is deferred; stopping it before
                // act() keeps a nested event loop from calling act() twice.
                poll->deleteLater();
                poll->stop();
                act(w);
                return;
            }
    });
    poll->start(5);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startsAndEndsWithStatusZeroWhenClosed()
    {
        failing_nodes::failAt(0);
        bool sawStart = false;
        // Waits for the active window, as the focus checked below is null before that.
        whenShown([](QWidget* w) { return qobject_cast<TfrmMain*>(w) != nullptr && w->isActiveWindow(); },
                  [&](QWidget* w) {
                      auto* frm = static_cast<TfrmMain*>(w);
                      // Read while the loop still runs, before close() ends it.
                      sawStart = A[1][1] == 7 && frm->animationRunning() &&
                                 QApplication::focusWidget() == frm->btnNext;
                      frm->close();
                  });
        QCOMPARE(runProgram(*qApp), 0);
        QVERIFY(sawStart);
        QCOMPARE(failing_nodes::tried(), FeldBreite + FeldHoehe);
    }

    void outOfMemoryWhileBuildingTheRings_data()
    {
        QTest::addColumn<int>("k");
        // One row per node, so the failure falls on each position from the first to the last.
        for (int k = 1; k <= FeldBreite + FeldHoehe; ++k)
            QTest::addRow("node %d", k) << k;
    }
    void outOfMemoryWhileBuildingTheRings()
    {
        QFETCH(int, k);
        // A pattern that any step or clearing would change.
        Leeren(A);
        for (int x = 9; x <= 11; ++x)
            for (int y = 9; y <= 11; ++y)
                A[x][y] = 15;
        Raum aBefore, bBefore;
        Kopieren(A, aBefore);
        // Nonzero bytes, unlike the content of A, reveal both a clearing of B and a copy from A.
        std::memset(B.bytes, 3, sizeof B.bytes);
        Kopieren(B, bBefore);

        QString message;
        // The box must be closed from inside the loop, or runProgram() would not return.
        whenShown([](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* box = static_cast<QMessageBox*>(w);
                      message = box->text();
                      box->close();
                  });
        failing_nodes::failAt(k);
        const int status = runProgram(*qApp);
        // Read before failAt(0) is called again, so the count is that of the failed start.
        const int tried = failing_nodes::tried();
        failing_nodes::failAt(0);

        QVERIFY(status != 0);
        QCOMPARE(message, QString::fromUtf8("Nicht genügend Arbeitsspeicher: tavrin kann nicht starten."));
        // Building stops at the failure: with k = 3, no fourth node is asked for.
        QCOMPARE(tried, k);
        // Holds for each k, even the last, when k - 1 nodes had already been obtained.
        QVERIFY(XA == nullptr && YA == nullptr && X == nullptr && Y == nullptr);
        QCOMPARE(std::memcmp(A.bytes, aBefore.bytes, sizeof A.bytes), 0);
        QCOMPARE(std::memcmp(B.bytes, bBefore.bytes, sizeof B.bytes), 0);
        // Visibility is not asked for here, so a hidden main window left behind fails too.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(qobject_cast<TfrmMain*>(w) == nullptr);
    }
};

QTEST_MAIN(StartupTest)
#include "ui_startup_test.moc"
