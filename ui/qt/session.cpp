#include "session.h"

#include <QSocketNotifier>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

bool isSet(const char* value) { return value && *value; }

std::string shown(const char* name)
{
    const char* value = std::getenv(name);
    return std::string(name) + (isSet(value) ? std::string("=") + value : std::string(" unset"));
}

// Qt's handler, in force again once the platform has started.
QtMessageHandler qtHandler = nullptr;

void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        if (qtHandler)
            qtHandler(type, context, message);
        return;
    }
    // Qt's own text here suggests reinstalling, which is not the cure.
    std::fprintf(stderr, "tavrin cannot reach a graphical session (%s, %s)\n", shown("DISPLAY").c_str(),
                 shown("WAYLAND_DISPLAY").c_str());
    std::_Exit(EXIT_FAILURE);
}

// A signal handler may only write to a descriptor; the message loop reads
// the other end and closes the window there.
int signalWriteEnd = -1;

void onTerminationRequest(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalWriteEnd, &byte, 1);
}

}  // namespace

std::optional<std::string> missingSession()
{
    if (isSet(std::getenv("DISPLAY")) || isSet(std::getenv("WAYLAND_DISPLAY")) || isSet(std::getenv("QT_QPA_PLATFORM")))
        return std::nullopt;
    return "tavrin needs a graphical session: neither DISPLAY (X11) nor WAYLAND_DISPLAY (Wayland) is set";
}

void exitCleanlyIfThePlatformFails()
{
    qtHandler = qInstallMessageHandler(onQtMessage);
}

void platformStarted()
{
    qInstallMessageHandler(qtHandler);
}

void closeOnTerminationRequest(QWidget& window)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;  // then the signals keep their default effect
    signalWriteEnd = ends[0];
    auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window, readEnd = ends[1]] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(readEnd, &byte, 1);
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
