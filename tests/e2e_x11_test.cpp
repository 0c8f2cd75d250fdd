// The built program on a real X server (Xvfb), driven by real input events
// (xdotool), its pixels read back from the screen (ImageMagick's import) and
// compared with what the core computes.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>

#include <signal.h>

#include "unittavrin.h"

using namespace tavrin;

namespace {

constexpr QRgb stateColour[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xFF0000,
    0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0DCC0, 0xA6CAF0, 0xFFFBF0,
};

// Where the grid's client area lies on the screen: the window's client area
// at 698, 142, the grid at its top-left, inside a 2-pixel edge.
const QPoint gridClient(698 + 2, 142 + 2);

QPoint cellCentre(int col, int row) { return gridClient + QPoint(col * 10 + 4, row * 20 + 9); }

}  // namespace

class X11Test : public QObject {
    Q_OBJECT

private:
    QString display;
    QProcess xvfb;
    QProcess program;
    QString windowId;

    QProcessEnvironment xEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("DISPLAY", display);
        env.insert("QT_SCALE_FACTOR", "1");
        return env;
    }
    QByteArray run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.setProcessEnvironment(xEnvironment());
        p.start(tool, args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            qWarning() << tool << args << "failed:" << p.readAllStandardError();
        return p.readAllStandardOutput();
    }
    void xdotool(const QStringList& args) { run("xdotool", args); }
    QImage screen() { return QImage::fromData(run("import", {"-window", "root", "png:-"}), "PNG"); }

    // The state every cell shows on the screen now (16 for a colour that is
    // no state's).
    Raum shownField()
    {
        const QImage image = screen();
        Raum shown{};
        for (int col = 0; col < 80; ++col)
            for (int row = 0; row < 24; ++row) {
                const QPoint p = cellCentre(col, row);
                const QRgb pixel = image.isNull() ? 0xFFFFFFFF : image.pixel(p) & 0xFFFFFF;
                int state = 0;
                while (state < 16 && stateColour[state] != pixel)
                    ++state;
                shown[col + 1][row + 1] = S(state);
            }
        return shown;
    }
    bool shows(const Raum& expected) { return std::memcmp(shownField().bytes, expected.bytes, 1920) == 0; }
    void key(const QString& keys) { xdotool({"key", "--clearmodifiers", keys}); }
    void moveTo(QPoint p) { xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())}); }

    // An X server of its own on a free display number, with one screen.
    static void startXvfb(QProcess& server, QString& name, const QString& screenSize)
    {
        int n = 90;
        while (QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QString("/tmp/.X%1-lock").arg(n)))
            ++n;
        name = QString(":%1").arg(n);
        server.start("Xvfb", {name, "-screen", "0", screenSize + "x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QString("/tmp/.X11-unix/X%1").arg(n)), 10000);
    }
    // The program's window, once it is shown.
    QString startProgram(QProcess& process)
    {
        process.setProcessEnvironment(xEnvironment());
        process.start(QStringLiteral(TAVRIN_PROGRAM), {});
        if (!process.waitForStarted())
            return {};
        return QString::fromLatin1(run("xdotool", {"search", "--sync", "--onlyvisible", "--pid",
                                                   QString::number(process.processId())}))
            .split('\n', Qt::SkipEmptyParts)
            .value(0);
    }
    static bool endsOnTermination(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        startXvfb(xvfb, display, "2000x1000");
        windowId = startProgram(program);
        QVERIFY(!windowId.isEmpty());
        xdotool({"windowfocus", "--sync", windowId});
    }
    void startsWithTheTopLeftCellRed()
    {
        Raum start{};
        start[1][1] = 7;
        QTRY_VERIFY_WITH_TIMEOUT(shows(start), 10000);
    }

    void lettersDriveTheAutomaton()
    {
        key("p");  // Stopp
        key("l");  // leer
        QTRY_VERIFY_WITH_TIMEOUT(shows(Raum{}), 5000);

        Raum random{};
        Zufall(random);  // the first fill of this process is the program's first too
        key("Z");
        QTRY_VERIFY_WITH_TIMEOUT(shows(random), 5000);

        Raum next{};
        Aufbau();
        Spiel(random, next);
        AbbauX(XA);
        AbbauY(YA);
        key("n");  // a step shows the generation stepped from
        key("alt+p");  // Stopp shows the newest
        QTRY_VERIFY_WITH_TIMEOUT(shows(next), 5000);
    }

    void clicksDragsAndTheWheelMarkCells()
    {
        key("l");
        QTRY_VERIFY_WITH_TIMEOUT(shows(Raum{}), 5000);
        Raum marked{};

        moveTo(cellCentre(5, 3));
        xdotool({"click", "1"});
        marked[6][4] = 7;

        // A drag marks where the pointer is reported, not what it skips.
        moveTo(cellCentre(10, 10));
        xdotool({"mousedown", "1"});
        moveTo(cellCentre(20, 10));
        moveTo(cellCentre(20, 12) + QPoint(0, 1000));  // below the grid: row 23
        xdotool({"mouseup", "1"});
        marked[11][11] = marked[21][11] = marked[21][24] = 7;

        // Two notches away from the user move the current cell up two rows.
        moveTo(cellCentre(40, 5));
        xdotool({"click", "4"});
        xdotool({"click", "4"});
        marked[21][23] = marked[21][22] = 7;
        QTRY_VERIFY_WITH_TIMEOUT(shows(marked), 5000);

        // Keys move the current cell on the focused grid.
        key("End");
        marked[80][22] = 7;
        QTRY_VERIFY_WITH_TIMEOUT(shows(marked), 5000);
    }

    // On a 1366 x 768 screen the window is moved just enough to lie on it
    // whole, client area at 130, 142 (no window manager: no frame).
    void aSmallScreenShowsTheWholeWindow()
    {
        QProcess smallServer;
        QString smallDisplay;
        startXvfb(smallServer, smallDisplay, "1366x768");
        std::swap(display, smallDisplay);
        QProcess smallProgram;
        const QString window = startProgram(smallProgram);
        const QString geometry = QString::fromLatin1(run("xdotool", {"getwindowgeometry", window}));
        const bool ended = endsOnTermination(smallProgram);
        std::swap(display, smallDisplay);
        smallServer.terminate();
        smallServer.waitForFinished();

        QVERIFY2(geometry.contains("Position: 130,142 ") && geometry.contains("Geometry: 1236x621"),
                 qPrintable(geometry));
        QVERIFY(ended);
    }

    // As when the session ends: the window closes through its handler.
    void aTerminationRequestClosesTheWindowWithStatus0() { QVERIFY(endsOnTermination(program)); }
};

QTEST_GUILESS_MAIN(X11Test)
#include "e2e_x11_test.moc"
