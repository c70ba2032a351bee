#pragma once
// SIGTERM, SIGINT and SIGHUP close the main form on the interface thread, as a shutdown or a
// logoff closes a program's windows: the program ends through its own close handlers and
// exits normally instead of dying where it stands.

// Installs the handlers once; later calls do nothing. Needs the QApplication.
void CloseMainFormOnShutdownSignals();
