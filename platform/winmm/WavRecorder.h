#pragma once
// What a virtual wave device has played, appended to its WAV file on a thread of its own.
//
// A device reports a buffer done once the clock has played it. Written on the device's own
// thread, a write that the disk holds up (a busy machine's write-back can stall writers for a
// second and more) would hold up that report, and every later one, by as long: under a clock
// that runs ten times real time, ten times as long in the program's time, with the
// transmitter keyed on silence meanwhile. Here an append copies the bytes and returns; only
// a recorder that has more than kMaxPendingBytes not yet written makes the device wait.
//
// The recorder's thread owns the file with it: a recorder whose disk has stopped for good is
// not waited for at its end longer than its limit, and its thread writes on, and lets the file
// go, whenever the disk moves again.

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/winmm/WavFile.h"

class WavRecorder {
 public:
  // About three minutes of 48000 Hz stereo: far beyond any stall of a working disk.
  static constexpr std::size_t kMaxPendingBytes = 32 << 20;

  // Writes into `file`; waits at most `endLimit` at its end for what is still to be written.
  WavRecorder(std::shared_ptr<WavFileWriter> file, std::chrono::milliseconds endLimit);
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  // Writes everything appended, then ends the thread.
  ~WavRecorder();

  // `silenceBytes` of silence, then a copy of the `bytes` bytes at `data`. Returns the errno
  // of a write that failed (then nothing more is written), or 0.
  int Append(std::uint64_t silenceBytes, const void* data, std::size_t bytes);
  // Waits until everything appended so far is in the file, at most `limit`; false when it is
  // not.
  bool Flush(std::chrono::milliseconds limit);

 private:
  struct State;

  const std::shared_ptr<State> state_;
  const std::chrono::milliseconds endLimit_;
  std::thread thread_;
};
