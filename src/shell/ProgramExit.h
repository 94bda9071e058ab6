#pragma once
// The end of the program: every open database closed, the windows dropped
// without their own closing steps, nothing written.
//
// Code that decides to end calls os::endProgram(), which throws. The entry
// point catches it around the start-up; inside the event loop the main
// window's handlers catch it and call endProgramNow(), which also stops the
// event loop.

#include <functional>

namespace shell {

// Closes the open databases, the last opened first; an error on one does
// not keep the others open. Pending transactions are rolled back.
void closeDatabases();

// Closes the databases, drops every window and stops the event loop. The
// program then leaves its entry point.
void endProgramNow();
bool programEnded();

// Runs the work of one window event: os::ProgramEnd ends the program
// (endProgramNow) instead of crossing the event loop.
void runEvent(const std::function<void()>& work);

// Back to a program that has not ended; for test fixtures.
void resetProgramExit();

}  // namespace shell
