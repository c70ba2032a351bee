#pragma once
// SIGTERM, SIGINT and SIGHUP close the main form on the interface thread, as a shutdown or a
// logoff closes a program's windows: the program ends through its own close handlers and
// exits normally instead of dying where it stands, within the close's deadline (see
// CloseDeadline.h) whatever a step of the close waits for. An interrupt or a hang-up the
// program was started to ignore (by nohup, or as a script's background job) stays ignored.

// Blocks the three signals in the calling thread, and so in every thread it starts, until
// CatchShutdownSignals lets them through: one sent meanwhile waits for the handler instead of
// ending the program. The program calls it as the very first thing its own code does, before
// any thread exists.
void HoldShutdownSignals();
// Installs the handlers once (later calls do nothing), and unblocks the signals in the calling
// thread: called before anything slow at start-up, so that a signal from the first moment on
// ends the program normally. Needs no QApplication.
void CatchShutdownSignals();
// Installs them if they are not yet, and closes the main form for every signal caught, also
// one caught before. Called once; needs the QApplication.
void CloseMainFormOnShutdownSignals();
