// The built program under a real Wayland compositor: weston with its
// headless backend and software renderer. The window is found and read
// back in weston's own screenshot; a termination request closes it. Waits
// are bounded by the clock and say what went wrong when they run out.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <signal.h>

#include "e2e_support.h"

namespace {

constexpr QRgb black = 0x000000;
constexpr QRgb red = 0xFF0000;
constexpr QRgb silver = 0xC0C0C0;

QRgb rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

// The top-left corner of the grid's cells: the first cell, red with its
// silver lines, the next one black.
std::optional<QPoint> findStartField(const QImage& shot)
{
    for (int y = 0; y + 40 < shot.height(); ++y)
        for (int x = 0; x + 20 < shot.width(); ++x) {
            if (rgb(shot, x, y) != red || rgb(shot, x + 8, y + 18) != red)
                continue;
            if (rgb(shot, x + 9, y) == silver && rgb(shot, x, y + 19) == silver && rgb(shot, x + 10, y) == black &&
                rgb(shot, x, y + 20) == black)
                return QPoint(x, y);
        }
    return std::nullopt;
}

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir runtime;  // XDG_RUNTIME_DIR of the compositor and its clients
    QProcess weston;
    QProcess program;
    const QString socket = QStringLiteral("tavrin-test");

    QProcessEnvironment sessionEnvironment() const
    {
        QProcessEnvironment env = e2e::programEnvironment(runtime.path());
        env.insert("WAYLAND_DISPLAY", socket);
        return env;
    }
    QString westonLog() const
    {
        QFile log(runtime.filePath("weston.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(3000)) : QString();
    }

    // What the compositor shows now; weston-screenshooter writes it into
    // its working folder.
    QImage screenshot()
    {
        QDir folder(runtime.path());
        for (const QString& old : folder.entryList({"wayland-screenshot-*.png"}))
            folder.remove(old);
        QProcess shooter;
        shooter.setProcessEnvironment(sessionEnvironment());
        shooter.setWorkingDirectory(runtime.path());
        shooter.start("weston-screenshooter", {});
        if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0) {
            e2e::end(shooter);
            return {};
        }
        const QStringList shots = folder.entryList({"wayland-screenshot-*.png"});
        return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        weston.setProcessEnvironment(sessionEnvironment());
        weston.setStandardOutputFile(QProcess::nullDevice());
        weston.setStandardErrorFile(runtime.filePath("weston.log"));
        // --debug lets weston-screenshooter take pictures.
        for (const char* tool : {"weston", "weston-screenshooter"})
            if (const QString missing = e2e::missingTool(tool); !missing.isEmpty())
                QFAIL(qPrintable(missing));
        weston.start("weston", {"--backend=headless-backend.so", "--use-pixman", "--debug", "--socket=" + socket,
                                "--width=1400", "--height=800", "--idle-time=0"});
        QVERIFY2(weston.waitForStarted(), qPrintable("weston did not start: " + weston.errorString()));
        const bool listening = e2e::waitUntil(
            [&] { return QFile::exists(runtime.filePath(socket)) || weston.state() != QProcess::Running; }, 10000);
        QVERIFY2(listening && weston.state() == QProcess::Running,
                 qPrintable("weston offers no socket; its log:\n" + westonLog()));
    }
    void cleanupTestCase()
    {
        e2e::end(program);
        e2e::end(weston);
    }

    void showsTheStartFieldAndEndsWithStatus0WhenClosed()
    {
        QProcessEnvironment env = sessionEnvironment();
#if defined(__SANITIZE_ADDRESS__)
        // Qt's Wayland platform loads Mesa's EGL for GPU buffers, which this
        // window never uses (it is drawn into shared memory). Mesa unloads
        // its driver at exit with a one-time allocation still held there,
        // and LeakSanitizer, finding the memory of no loaded library, can
        // neither name nor suppress it. Without the GPU integration the
        // window reaches the compositor the same way.
        env.insert("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
#endif
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TAVRIN_PROGRAM), {});
        QVERIFY(program.waitForStarted());

        QImage shot;
        std::optional<QPoint> cells;
        const bool found = e2e::waitUntil(
            [&] {
                if (program.state() != QProcess::Running)
                    return true;
                shot = screenshot();
                return (cells = findStartField(shot)).has_value();
            },
            20000);
        QVERIFY2(program.state() == QProcess::Running,
                 qPrintable("the program ended under weston: " + e2e::outcome(program)));
        QVERIFY2(found, qPrintable(QString("no start field (a red first cell, silver lines right of and below "
                                           "it) on weston's screen within 20 s (screenshot %1 x %2)")
                                       .arg(shot.width())
                                       .arg(shot.height())));
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 80; ++col) {
                const QPoint centre = *cells + QPoint(col * 10 + 4, row * 20 + 9);
                QCOMPARE(rgb(shot, centre.x(), centre.y()), col == 0 && row == 0 ? red : black);
                QCOMPARE(rgb(shot, centre.x() + 5, centre.y()), silver);  // the cell's right line
            }

        // As when the session ends: the window closes through its handler.
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY2(program.waitForFinished(10000), "the program was still running 10 s after SIGTERM");
        QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
                 qPrintable("after SIGTERM: " + e2e::outcome(program)));
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "e2e_wayland_test.moc"
