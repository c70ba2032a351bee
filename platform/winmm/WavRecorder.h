#pragma once
// What a virtual wave device has played, appended to its WAV file on a thread of its own.
//
// A device reports a buffer done once the clock has played it. Written on the device's own
// thread, a write that the disk holds up (a busy machine's write-back can stall writers for a
// second and more) would hold up that report, and every later one, by as long: under a clock
// that runs ten times real time, ten times as long in the program's time, with the
// transmitter keyed on silence meanwhile. Here an append copies the bytes and returns; only
// a recorder that has more than kMaxPendingBytes not yet written makes the device wait.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/winmm/WavFile.h"

class WavRecorder {
 public:
  // About three minutes of 48000 Hz stereo: far beyond any stall of a working disk.
  static constexpr std::size_t kMaxPendingBytes = 32 << 20;

  // Writes into `file`, which must outlive the recorder.
  explicit WavRecorder(WavFileWriter& file);
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  // Writes everything appended, then ends the thread.
  ~WavRecorder();

  // `silenceBytes` of silence, then a copy of the `bytes` bytes at `data`.
  void Append(std::uint64_t silenceBytes, const void* data, std::size_t bytes);
  // Waits until everything appended so far is in the file.
  void Flush();

 private:
  struct Chunk {
    std::uint64_t silenceBytes;
    std::vector<char> data;
  };

  void Run();

  WavFileWriter& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> pending_;
  std::size_t pendingBytes_ = 0;
  std::uint64_t appended_ = 0;  // chunks appended since the start
  std::uint64_t written_ = 0;   // chunks in the file
  bool ending_ = false;
  std::thread thread_;
};
