// tavrin: a sixteen-state cellular automaton on an 80 x 24 torus.
#ifdef _WIN32

#include <windows.h>

#include "program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    return tavrin::win32::runProgram(instance, showCommand);
}

#else
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "program.h"
#include "session.h"

int main(int argc, char* argv[])
{
    // Asked before Qt starts, so that a missing session ends in a message and a failure code.
    if (const auto missing = missingSession()) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return EXIT_FAILURE;
    }
    // Has to come before the QApplication constructor, inside which Qt aborts the process when no
    // platform plugin can be initialised.
    exitCleanlyIfThePlatformFails();
    QApplication app(argc, argv);
    platformStarted();
    return runProgram(app);
}

#endif
