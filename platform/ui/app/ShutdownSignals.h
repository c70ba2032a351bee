#pragma once
// SIGTERM, SIGINT and SIGHUP close the main form on the interface thread, as a shutdown or a
// logoff closes a program's windows: the program ends through its own close handlers and
// exits normally instead of dying where it stands, within the close's deadline (see
// CloseDeadline.h) whatever a step of the close waits for.

// Installs the handlers once (later calls do nothing), and unblocks the signals: called before
// anything slow at start-up, so that a signal from the first moment on ends the program
// normally. Needs no QApplication.
void CatchShutdownSignals();
// Installs them if they are not yet, and closes the main form for every signal caught, also
// one caught before. Called once; needs the QApplication.
void CloseMainFormOnShutdownSignals();
