#pragma once
// Whether the process has been asked to end (a termination signal). Waits on devices that may
// never answer give up at once then, so that the program ends promptly whatever it waits for.

#include <chrono>

// Safe to call from a signal handler. The first request is the one that counts.
void RequestShutdown() noexcept;
bool ShutdownRequested() noexcept;
// Blocks until the process has been asked to end; returns when it came, in real time.
std::chrono::steady_clock::time_point AwaitShutdownRequest();
