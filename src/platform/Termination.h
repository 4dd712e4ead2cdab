#pragma once

// Log-off, system shut-down and Ctrl+C, which arrive as SIGTERM, SIGHUP and SIGINT.

// From now on these signals end every event loop, those of open boxes too, so that the program
// leaves by its ordinary way out. Needs the application object.
void EndLoopsOnSignals();

// True once such a signal has come.
bool Terminating();

// Blocks until the descriptor is ready for the poll events, or has failed. Returns 0, or an errno
// value: ECANCELED when the program is told to end, which no wait may hold up.
int WaitUntilReady(int descriptor, short events);
