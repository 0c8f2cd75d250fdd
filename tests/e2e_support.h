// Shared by the tests that start the program or an X server: the
// environment they start it in, an X server of their own that a client is
// seen to reach and that is ended so that it removes its socket, processes ended and waited for, and waits bounded by the clock.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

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

// Which X server answers on a display, as a client finds it: first through
// the abstract socket @/tmp/.X11-unix/X<n>, which every process in the
// network namespace shares (other roots with a /tmp of their own included),
// then through the socket file in this /tmp, as libxcb tries them.
struct XAnswer {
    pid_t pid = 0;          // the process listening; 0 when none answered
    bool replied = false;   // it replied to the X connection setup
    bool accepted = false;  // and completed it
    QString detail;         // what went wrong, in words
};

inline XAnswer whoAnswers(int number)
{
    XAnswer answer;
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
    int fd = -1;
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.constData(), std::size_t(path.size()));
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + path.size() +
                                           (abstract ? 0 : 1));
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            break;
        answer.detail += QString("%1%2: %3; ").arg(abstract ? "@" : "", QString::fromLatin1(path), strerror(errno));
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return answer;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0)
        answer.pid = peer.pid;
    // The connection setup of the X protocol 11.0, little-endian, no
    // authorisation; the first byte of the reply says how it went.
    const timeval limit{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    unsigned char reply[8 + 255] = {};
    ssize_t got = 0;
    if (::write(fd, setup, sizeof setup) == ssize_t(sizeof setup))
        got = ::read(fd, reply, sizeof reply);
    ::close(fd);
    answer.replied = got >= 8;
    answer.accepted = answer.replied && reply[0] == 1;
    if (!answer.replied)
        answer.detail = "no reply to the connection setup";
    else if (reply[0] == 0)
        answer.detail = "connection refused: " +
                        QString::fromLatin1(reinterpret_cast<const char*>(reply + 8), std::min(int(reply[1]), int(got) - 8));
    else if (reply[0] != 1)
        answer.detail = "the server asks for authorisation";
    return answer;
}

// A process in words, for a message: its pid and command line.
inline QString describeProcess(pid_t pid)
{
    QFile cmdline(QString("/proc/%1/cmdline").arg(pid));
    QByteArray line = cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
    line.replace('\0', ' ');
    return QString("pid %1 (%2)").arg(pid).arg(line.isEmpty() ? QStringLiteral("gone") : QString::fromLocal8Bit(line.trimmed()));
}

// An X server of the test's own (Xvfb), there for the program, started
// as every test starts one: on a display number Xvfb picks itself
// (-displayfd), one whose sockets it could take, said once it accepts
// clients. A client is then seen to reach that very process. Ended with a
// termination request and waited for: Xvfb then removes its socket, which a
// kill would leave behind.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() { stop(); }

    // Empty once the server accepts clients; otherwise what went wrong.
    // -noreset: a server resets when its last client leaves, and the check
    // below is such a client; a program connecting during that reset is
    // turned away.
    QString start(const QString& screenSize)
    {
        if (const QString missing = missingTool("Xvfb"); !missing.isEmpty())
            return missing;
        process_.start("Xvfb", {"-displayfd", "1", "-screen", "0", screenSize + "x24", "-nolisten", "tcp", "-noreset"});
        if (!process_.waitForStarted(10000))
            return "Xvfb did not start: " + process_.errorString();
        const QDeadlineTimer deadline(20000);
        QByteArray said;
        while (!said.contains('\n')) {
            if (process_.state() != QProcess::Running)
                return "Xvfb ended before it named its display: " + outcome(process_);
            if (deadline.hasExpired())
                return "Xvfb named no display within 20 s";
            process_.waitForReadyRead(100);
            said += process_.readAllStandardOutput();
        }
        bool isNumber = false;
        number_ = said.left(said.indexOf('\n')).trimmed().toInt(&isNumber);
        if (!isNumber) {
            number_ = -1;
            return "Xvfb named no display: " + QString::fromLocal8Bit(said);
        }
        const XAnswer answer = whoAnswers(number_);
        if (answer.pid == pid_t(process_.processId()) && answer.accepted)
            return {};
        return "right after its start, " + answerer();
    }

    void stop() { end(process_); }

    QString display() const { return QString(":%1").arg(number_); }

    // Whether the server still runs and still answers, and what it has
    // said, for a message.
    QString state()
    {
        if (process_.state() != QProcess::Running)
            return "Xvfb " + display() + " has ended: " + outcome(process_);
        const QString said = QString::fromLocal8Bit(process_.readAllStandardError()).right(2000);
        return "Xvfb " + display() + " runs; " + answerer() + (said.isEmpty() ? QString() : "; it said:\n" + said);
    }

    // Who a client reaches on the display, compared with the server started.
    QString answerer()
    {
        const XAnswer answer = whoAnswers(number_);
        const pid_t ours = pid_t(process_.processId());
        if (answer.pid == 0)
            return "no server answers on " + display() + ": " + answer.detail;
        if (answer.pid != ours)
            return "a client on " + display() + " reaches another server, " + describeProcess(answer.pid) +
                   ", not the Xvfb started here (pid " + QString::number(ours) + ")";
        return "a client on " + display() + " reaches it" + (answer.accepted ? QString() : ", but " + answer.detail);
    }

    // What the server left behind after stop(); empty when nothing.
    QString leftovers() const
    {
        QStringList left;
        for (const QString& file : {QString("/tmp/.X%1-lock").arg(number_), QString("/tmp/.X11-unix/X%1").arg(number_)})
            if (number_ >= 0 && QFileInfo::exists(file))
                left << file;
        return left.join(", ");
    }

private:
    QProcess process_;
    int number_ = -1;
};

}  // namespace e2e
