#pragma once
// Once the process has been asked to end (ShutdownRequest.h), its whole close has one
// deadline, whatever one of its steps waits for: a lock another process holds, a device or
// a server that does not answer. A guard thread, armed by the request, takes the last step
// that makes the end safe (the program releases its transmitter there) and ends the process
// with status 0 before the deadline, if the close has not ended it by then.

#include <chrono>
#include <functional>

// What the operator is promised: the process has ended this long after the request.
inline constexpr std::chrono::milliseconds kCloseLimit{2000};
// The guard acts this much before the limit: the last step, and the end of a large process
// on a busy machine, need their share of it.
inline constexpr std::chrono::milliseconds kCloseGuardLead{400};

// The guard's work, its clock and its end given by the caller.
struct CloseGuard {
  using Clock = std::chrono::steady_clock;
  std::function<void(Clock::time_point)> waitUntil;
  std::function<void()> lastStep;
  std::function<void(int status)> end;

  // Waits until kCloseLimit - kCloseGuardLead after `requested` (not after the guard woke: a
  // busy machine may wake it late), takes the last step, whose raise does not keep the end from coming, and
  // ends.
  void Run(Clock::time_point requested) const;
};

// Starts this process's guard, once: it waits for the request and then runs in real time,
// ending the process with _exit, which waits for nothing more.
void GuardCloseDeadline();
// The last step of this process's close, run on the guard's thread while the rest of the
// program may be anywhere in its close; replaces the one set before.
void SetLastStepOfClose(std::function<void()> step);
