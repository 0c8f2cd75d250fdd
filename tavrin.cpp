// tavrin: a sixteen-state cellular automaton on an 80 x 24 torus.
#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "program.h"
#include "session.h"

int main(int argc, char* argv[])
{
    if (const auto missing = missingSession()) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return EXIT_FAILURE;
    }
    exitCleanlyIfThePlatformFails();
    QApplication app(argc, argv);
    platformStarted();
    return runProgram(app);
}
