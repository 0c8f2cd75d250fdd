// Shared by the tests that start the program or an X server: the
// environment they start it in, an X server of their own that is ended so
// that it removes its lock file and socket, processes ended and waited for,
// and waits bounded by the clock.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

namespace e2e {

// Polls until check() holds or limitMs have passed, letting events in
// meanwhile. Unlike QTRY_*, which counts its polls rather than the time they
// take, the limit is the clock's: a check that takes a second costs no more.
template <class Check>
bool waitUntil(Check check, int limitMs)
{
    const QDeadlineTimer deadline(limitMs);
    while (!check()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Why a tool the test needs cannot run; empty when it is there.
inline QString missingTool(const QString& name)
{
    if (!QStandardPaths::findExecutable(name).isEmpty())
        return {};
    return name + " is missing (the test command installs it)";
}

// A termination request first, a kill only for a process that ignores it;
// waited for either way, so that nothing outlives the test.
inline void end(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

// How a process ended, and the start of what it said on stderr.
inline QString outcome(QProcess& process)
{
    QString said = QString::fromLocal8Bit(process.readAllStandardError()).left(3000);
    if (process.state() != QProcess::NotRunning)
        return "still running; stderr so far: " + said;
    const QString how = process.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("killed by a signal")
                            : QString("exit status %1").arg(process.exitCode());
    return how + (said.isEmpty() ? QString(", nothing on stderr") : ", stderr:\n" + said);
}

// The environment the test's own one gives the program, less whatever names
// a session, a desktop or settings of the machine's, with a runtime folder
// of the test's. The session bus is the test's too: ctest runs the tests that
// start the program under dbus-run-session.
inline QProcessEnvironment programEnvironment(const QString& runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME",
                             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_STYLE_OVERRIDE",
                             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP",
                             "DESKTOP_SESSION", "SESSION_MANAGER"})
        env.remove(name);
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    return env;
}

// An X server of the test's own (Xvfb) on a display number it picks itself
// (-displayfd), so that tests never race for one. Ended with a termination
// request and waited for: Xvfb then removes its lock file and socket, which
// a kill would leave behind.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { stop(); }

    // Empty once the server accepts clients; otherwise what went wrong.
    QString start(const QString& screenSize)
    {
        if (const QString missing = missingTool("Xvfb"); !missing.isEmpty())
            return missing;
        process_.start("Xvfb", {"-displayfd", "1", "-screen", "0", screenSize + "x24", "-nolisten", "tcp"});
        if (!process_.waitForStarted(10000))
            return "Xvfb did not start: " + process_.errorString();
        // The number comes once the server is ready.
        const QDeadlineTimer deadline(20000);
        while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
            process_.waitForReadyRead(int(deadline.remainingTime()));
        bool isNumber = false;
        const int number = process_.readLine().trimmed().toInt(&isNumber);
        if (!isNumber) {
            stop();
            return "Xvfb named no display within 20 s: " + outcome(process_);
        }
        number_ = number;
        return {};
    }

    void stop() { end(process_); }

    QString display() const { return QString(":%1").arg(number_); }

    // Whether the server still runs, and what it has said, for a message.
    QString state()
    {
        if (process_.state() != QProcess::Running)
            return "Xvfb " + display() + " has ended: " + outcome(process_);
        const QString said = QString::fromLocal8Bit(process_.readAllStandardError()).right(2000);
        return "Xvfb " + display() + " runs" + (said.isEmpty() ? QString() : "; it said:\n" + said);
    }

    // What the server left behind after stop(); empty when nothing.
    QString leftovers() const
    {
        QStringList left;
        for (const QString& file : {QString("/tmp/.X%1-lock").arg(number_), QString("/tmp/.X11-unix/X%1").arg(number_)})
            if (number_ >= 0 && QFile::exists(file))
                left << file;
        return left.join(", ");
    }

private:
    QProcess process_;
    int number_ = -1;
};

}  // namespace e2e
