#pragma once
// Whether the process has been asked to end (a termination signal). Waits on devices that may
// never answer give up at once then, so that the program ends promptly whatever it waits for.

// Safe to call from a signal handler.
void RequestShutdown() noexcept;
bool ShutdownRequested() noexcept;
