// The program's main routine in process, on an offscreen platform with two
// screens (offscreen_two_screens.json): a small primary one, 1366 x 768, and a
// large one right of it. Where the window goes, and how a termination request
// ends the message loop: through the window's close, with status 0.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <signal.h>

#include "placement.h"
#include "program.h"
#include "umain.h"

namespace {

const QSize clientSize(1236, 621);

TfrmMain* shownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TfrmMain*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Why the signal would not reach the window: empty when a handler is set.
QString defaultEffect(int signal)
{
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN)
        return {};
    return QString("%1 keeps its default effect: the program would end without closing its window")
        .arg(signal == SIGTERM ? "SIGTERM" : "SIGINT");
}

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);  // the configuration was read
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    }

    // The client area moved just enough to lie on the screen its top-left
    // corner names (or the primary one, when it names none). What only the
    // Qt side decides: which screen, its available area, and Qt's
    // rectangles, whose right() and bottom() are the last pixel inside.
    void placeWindowFitsTheWindowOnItsScreen_data()
    {
        QTest::addColumn<QPoint>("clientTopLeft");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("small screen") << QPoint(698, 142) << QPoint(130, 142);
        QTest::newRow("large screen") << QPoint(1366 + 698, 142) << QPoint(1366 + 698, 142);
        QTest::newRow("off every screen") << QPoint(5000, 3000) << QPoint(130, 147);
        QTest::newRow("last column of the small screen") << QPoint(1365, 142) << QPoint(130, 142);
        QTest::newRow("first column of the large screen") << QPoint(1366, 142) << QPoint(1366, 142);
        QTest::newRow("flush with the large screen's right and bottom edges")
            << QPoint(1366 + 2000 - 1236, 1000 - 621) << QPoint(1366 + 2000 - 1236, 1000 - 621);
        QTest::newRow("over the large screen's right and bottom edges")
            << QPoint(3000, 900) << QPoint(1366 + 2000 - 1236, 1000 - 621);
    }
    void placeWindowFitsTheWindowOnItsScreen()
    {
        QFETCH(QPoint, clientTopLeft);
        QFETCH(QPoint, placed);
        TfrmMain window;
        placeWindow(window, clientTopLeft);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.geometry(), QRect(placed, clientSize));
    }

    // The program as started: its window lies whole on the small screen; a
    // termination request (a session that ends, Ctrl+C) closes it, and the
    // message loop ends with status 0.
    void runsUntilATerminationRequest_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void runsUntilATerminationRequest()
    {
        QFETCH(int, signal);
        // As a started program finds it, not as QtTest's crash report has it.
        struct sigaction qtTest {};
        ::sigaction(signal, nullptr, &qtTest);
        ::signal(signal, SIG_DFL);
        QString problem;
        QRect placed;
        QTimer giveUp;  // a window that stays open must not hang the test
        giveUp.setSingleShot(true);
        QTimer::singleShot(0, this, [&] {  // once the message loop runs
            TfrmMain* window = shownMainWindow();
            if (!window) {
                problem = "the program shows no window";
                qApp->quit();
                return;
            }
            placed = window->geometry();
            problem = defaultEffect(signal);
            if (!problem.isEmpty()) {
                window->close();
                return;
            }
            connect(&giveUp, &QTimer::timeout, window, [&problem, window] {
                problem = "the window was still open 5 s after the signal";
                window->close();
            });
            giveUp.start(5000);
            ::raise(signal);
        });
        const int status = runProgram(*qApp);
        ::sigaction(signal, &qtTest, nullptr);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(status, 0);
        QCOMPARE(placed, QRect(QPoint(130, 142), clientSize));
    }
};

QTEST_MAIN(ProgramTest)
#include "ui_program_test.moc"
