// The built program on a real X server (Xvfb), driven by real input events
// (xdotool), its pixels read back from the screen (ImageMagick's import) and
// compared with what the core computes. Every wait is bounded by the clock
// and, when it runs out, says what the screen showed instead.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <signal.h>

#include "e2e_support.h"
#include "expected_colours.h"
#include "unittavrin.h"

using namespace tavrin;

namespace {

constexpr int strangeColour = 16;  // a colour that is no state's
constexpr int noPicture = 17;      // the screen could not be read

// Where the grid's client area lies on the screen: the window's client area
// at 698, 142 (no window manager: no frame), the grid at its top-left, inside
// a 2-pixel edge.
const QPoint windowClient(698, 142);
const QPoint gridClient = windowClient + QPoint(2, 2);
const QSize gridClientSize(805, 484);
// Where a cell's colour is read, relative to the grid's client area.
QPoint cellProbe(int col, int row) { return {col * 10 + 4, row * 20 + 9}; }
QPoint cellCentre(int col, int row) { return gridClient + cellProbe(col, row); }

const int screenLimitMs = 5000;   // for the screen to follow a key or a click
const int startLimitMs = 20000;   // for the (sanitizer-built) program to show its window

QString stateName(int state)
{
    if (state == strangeColour)
        return QStringLiteral("a colour no state has");
    if (state == noPicture)
        return QStringLiteral("nothing (no screenshot)");
    return QString("state %1").arg(state);
}

// Where two fields differ, in words: how many cells, and the first few.
QString difference(const Raum& shown, const Raum& expected)
{
    QStringList first;
    int count = 0;
    for (int row = 1; row <= 24; ++row)
        for (int col = 1; col <= 80; ++col)
            if (shown[col][row] != expected[col][row] && ++count <= 5)
                first << QString("column %1, row %2 shows %3 instead of state %4")
                             .arg(col)
                             .arg(row)
                             .arg(stateName(shown[col][row]))
                             .arg(expected[col][row]);
    return QString("%1 of 1920 cells differ after %2 s: %3")
        .arg(count)
        .arg(screenLimitMs / 1000)
        .arg(first.join("; "));
}

}  // namespace

class X11Test : public QObject {
    Q_OBJECT

private:
    QTemporaryDir runtime;  // XDG_RUNTIME_DIR of the program
    e2e::XServer server;
    QString display;
    QProcess program;
    QString windowId;

    QProcessEnvironment xEnvironment() const
    {
        QProcessEnvironment env = e2e::programEnvironment(runtime.path());
        env.insert("DISPLAY", display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_SCALE_FACTOR", "1");
        return env;
    }
    // A tool's output; a failure is reported and yields nothing.
    QByteArray run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(xEnvironment());
        p.start(tool, args);
        const bool finished = p.waitForFinished(10000);
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << tool << args << "failed:" << e2e::outcome(p);
            e2e::end(p);
            return {};
        }
        return p.readAllStandardOutput();
    }
    void xdotool(const QStringList& args) { run("xdotool", args); }
    void key(const QString& keys) { xdotool({"key", "--clearmodifiers", keys}); }
    void moveTo(QPoint p) { xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}); }

    // The grid's client area as the X server shows it.
    QImage gridOnScreen()
    {
        const QString area = QString("%1x%2+%3+%4")
                                 .arg(gridClientSize.width())
                                 .arg(gridClientSize.height())
                                 .arg(gridClient.x())
                                 .arg(gridClient.y());
        return QImage::fromData(run("import", {"-window", "root", "-crop", area, "+repage", "png:-"}), "PNG");
    }
    // The state every cell shows on the screen now.
    Raum shownField()
    {
        const QImage image = gridOnScreen();
        Raum shown{};
        for (int col = 0; col < 80; ++col)
            for (int row = 0; row < 24; ++row) {
                int state = noPicture;
                if (image.size() == gridClientSize) {
                    const QRgb pixel = image.pixel(cellProbe(col, row)) & 0xFFFFFF;
                    state = 0;
                    while (state < 16 && expected::stateColour[state] != pixel)
                        ++state;
                }
                shown[col + 1][row + 1] = S(state);
            }
        return shown;
    }
    // Waits for the screen to show the field; says how it differs if not.
    bool showsSoon(const Raum& expected, QString& why)
    {
        Raum shown{};
        const bool same = e2e::waitUntil(
            [&] {
                shown = shownField();
                return std::memcmp(shown.bytes, expected.bytes, sizeof shown.bytes) == 0;
            },
            screenLimitMs);
        why = same ? QString() : difference(shown, expected);
        return same;
    }

    // Starts the program on the server; its window once it is shown, or
    // nothing and why.
    QString startProgram(QProcess& process, e2e::XServer& on, QString& why)
    {
        process.setProcessEnvironment(xEnvironment());
        process.start(QStringLiteral(TAVRIN_PROGRAM), {});
        if (!process.waitForStarted()) {
            why = "the program did not start: " + process.errorString();
            return {};
        }
        QString window;
        const QString pid = QString::number(process.processId());
        e2e::waitUntil(
            [&] {
                if (process.state() != QProcess::Running)
                    return true;
                QProcess search;  // exits 1 while there is no such window
                search.setProcessEnvironment(xEnvironment());
                search.start("xdotool", {"search", "--onlyvisible", "--pid", pid});
                search.waitForFinished(5000);
                window = QString::fromLatin1(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).value(0);
                return !window.isEmpty();
            },
            startLimitMs);
        if (process.state() != QProcess::Running)
            why = "the program ended before it showed a window: " + e2e::outcome(process) + "\n" + on.state();
        else if (window.isEmpty())
            why = QString("no window of the program within %1 s; ").arg(startLimitMs / 1000) + on.state();
        return window;
    }
    // As when the session ends: a termination request, and the outcome in
    // words unless it was a clean close with status 0.
    static QString terminationProblem(QProcess& process)
    {
        if (process.state() != QProcess::Running)  // pid 0 would be our own process group
            return "the program was no longer running: " + e2e::outcome(process);
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(10000)) {
            e2e::end(process);
            return "the program was still running 10 s after SIGTERM";
        }
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return {};
        return "after SIGTERM: " + e2e::outcome(process);
    }

private slots:
    void initTestCase()
    {
        for (const char* tool : {"xdotool", "import"})
            if (const QString missing = e2e::missingTool(tool); !missing.isEmpty())
                QFAIL(qPrintable(missing));
        QVERIFY(runtime.isValid());
        const QString serverProblem = server.start("2000x1000");
        QVERIFY2(serverProblem.isEmpty(), qPrintable(serverProblem));
        display = server.display();
        QString why;
        windowId = startProgram(program, server, why);
        QVERIFY2(!windowId.isEmpty(), qPrintable(why));
        // Every cell is read at a fixed place on the screen.
        const QString geometry = QString::fromLatin1(run("xdotool", {"getwindowgeometry", windowId}));
        QVERIFY2(geometry.contains(QString("Position: %1,%2 ").arg(windowClient.x()).arg(windowClient.y())),
                 qPrintable("the window is not where the cells are read: " + geometry));
        xdotool({"windowfocus", "--sync", windowId});
    }
    void cleanupTestCase()
    {
        e2e::end(program);
        server.stop();
        const QString left = server.leftovers();
        QVERIFY2(left.isEmpty(), qPrintable("the X server left " + left));
    }

    void startsWithTheTopLeftCellRed()
    {
        Raum start{};
        start[1][1] = 7;
        QString why;
        QVERIFY2(showsSoon(start, why), qPrintable(why));
    }

    void lettersDriveTheAutomaton()
    {
        QString why;
        key("p");  // Stopp
        key("l");  // leer
        QVERIFY2(showsSoon(Raum{}, why), qPrintable("leer: " + why));

        Raum random{};
        Zufall(random);  // the first fill of this process is the program's first too
        key("Z");
        QVERIFY2(showsSoon(random, why), qPrintable("Zufall: " + why));

        Raum next{};
        Aufbau();
        Spiel(random, next);
        AbbauX(XA);
        AbbauY(YA);
        key("n");      // a step shows the generation stepped from
        key("alt+p");  // Stopp shows the newest
        QVERIFY2(showsSoon(next, why), qPrintable("a step, then Stopp: " + why));
    }

    void clicksDragsAndTheWheelMarkCells()
    {
        QString why;
        key("l");
        QVERIFY2(showsSoon(Raum{}, why), qPrintable("leer: " + why));
        Raum marked{};

        moveTo(cellCentre(5, 3));
        xdotool({"click", "1"});
        marked[6][4] = 7;
        QVERIFY2(showsSoon(marked, why), qPrintable("a click: " + why));

        // A drag marks where the pointer is reported, not what it skips.
        // Each step is awaited: Qt folds motions queued together into the
        // last, so a busy machine would otherwise skip the middle one.
        moveTo(cellCentre(10, 10));
        xdotool({"mousedown", "1"});
        marked[11][11] = 7;
        QVERIFY2(showsSoon(marked, why), qPrintable("a press to drag from: " + why));
        moveTo(cellCentre(20, 10));
        marked[21][11] = 7;
        QVERIFY2(showsSoon(marked, why), qPrintable("a drag along the row: " + why));
        moveTo(cellCentre(20, 12) + QPoint(0, 1000));  // below the grid: row 23
        xdotool({"mouseup", "1"});
        marked[21][24] = 7;
        QVERIFY2(showsSoon(marked, why), qPrintable("a drag below the grid: " + why));

        // Two notches away from the user move the current cell up two rows.
        moveTo(cellCentre(40, 5));
        xdotool({"click", "4"});
        xdotool({"click", "4"});
        marked[21][23] = marked[21][22] = 7;
        QVERIFY2(showsSoon(marked, why), qPrintable("two wheel notches away from the user: " + why));

        // Keys move the current cell on the focused grid.
        key("End");
        marked[80][22] = 7;
        QVERIFY2(showsSoon(marked, why), qPrintable("End: " + why));
    }

    // On a 1366 x 768 screen the window is moved just enough to lie on it
    // whole, client area at 130, 142.
    void aSmallScreenShowsTheWholeWindow()
    {
        e2e::XServer smallServer;
        const QString serverProblem = smallServer.start("1366x768");
        QVERIFY2(serverProblem.isEmpty(), qPrintable(serverProblem));
        const QString mainDisplay = display;
        display = smallServer.display();
        QProcess smallProgram;
        QString why;
        const QString window = startProgram(smallProgram, smallServer, why);
        const QString geometry =
            window.isEmpty() ? QString() : QString::fromLatin1(run("xdotool", {"getwindowgeometry", window}));
        const QString ended = terminationProblem(smallProgram);
        display = mainDisplay;
        smallServer.stop();

        QVERIFY2(!window.isEmpty(), qPrintable(why));
        QVERIFY2(geometry.contains("Position: 130,142 ") && geometry.contains("Geometry: 1236x621"),
                 qPrintable("on a 1366 x 768 screen: " + geometry));
        QVERIFY2(ended.isEmpty(), qPrintable(ended));
        const QString left = smallServer.leftovers();
        QVERIFY2(left.isEmpty(), qPrintable("the X server left " + left));
    }

    // As when the session ends: the window closes through its handler.
    void aTerminationRequestClosesTheWindowWithStatus0()
    {
        const QString problem = terminationProblem(program);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(X11Test)
#include "e2e_x11_test.moc"
