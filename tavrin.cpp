// tavrin: a sixteen-state cellular automaton on an 80 x 24 torus.
#include <QApplication>

#include "program.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return runProgram(app);
}
