// The program's main routine, from the application object's message loop to
// the exit status.
#pragma once

class QApplication;

// Makes the field grid known to assistive technology, creates and places
// the main window, shows it and runs the message loop.
// If the window cannot be created for lack of memory, says so in a message
// box and returns a non-zero status.
int runProgram(QApplication& app);

// The message shown when memory runs out at start-up.
void showOutOfMemory();
