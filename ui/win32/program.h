// The program's main routine, from the window classes to the exit status.
#pragma once

#include <windows.h>

namespace tavrin::win32 {

class TfrmMain;

// Registers the window classes, creates the main window, shows it and runs
// the message loop until it closes (status 0). When the rings cannot be
// built for lack of memory, says so in a message box and returns 1.
int runProgram(HINSTANCE instance, int showCommand);

// One message of the loop: the window's own keys and the dialog manager
// first, then translated and dispatched.
void handleMessage(TfrmMain& frmMain, MSG& msg);

// The message shown when memory runs out at start-up.
void showOutOfMemory();

}  // namespace tavrin::win32
