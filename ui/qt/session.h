// The program and its graphical session: a clear word and exit status 1,
// rather than an abort, when there is no session or the one named cannot be
// reached; a clean close when the session asks the program to end.
#pragma once

#include <optional>
#include <string>

class QWidget;

// The reason there is no graphical session, or nothing when a display, a
// Wayland compositor or another Qt platform is named (empty counts as unset).
std::optional<std::string> missingSession();

// Until the application object is built, Qt's fatal messages (a display
// that cannot be opened, a platform that cannot start) end the program
// with the message and status 1 instead of aborting it.
void exitCleanlyIfThePlatformFails();
void platformStarted();

// SIGTERM (a session that ends) and SIGINT (Ctrl+C) close the window as its
// close box does, so the program ends through its close handler, status 0.
void closeOnTerminationRequest(QWidget& window);
