#pragma once
// The part every backend's stream shares: a queue of written headers, a driver thread that
// hands out each header as done once the device has played past its end, the reset handshake
// and the device's failure.
//
// A device may stop answering in the middle of a call (a sound server stopped or suspended, a
// disk that holds a write). The thread of the caller never waits for the driver thread longer
// than AnswerLimit(): past it the stream is given up. Its headers are then returned by the
// caller itself and the driver thread, left to finish its call on its own, reports nothing more
// and lets the device go when it returns; it keeps the stream alive until then.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/winmm/WaveDevice.h"

class WaveDriver : public WaveStream, public std::enable_shared_from_this<WaveDriver> {
 public:
  // The longest a caller waits for the driver thread, or for a device to open or list its
  // devices: kAnswerLimit, unless a test has set another. A build under a sanitizer lists and
  // opens several times slower; a test of the limit itself needs no more than a short one.
  static constexpr std::chrono::milliseconds kAnswerLimit{2000};
  static std::chrono::milliseconds AnswerLimit();
  static void SetAnswerLimit(std::chrono::milliseconds limit);
  // The reason told for a device that did not answer within it.
  static std::string NoAnswer();

  ~WaveDriver() override;
  MMRESULT Prepare(WAVEHDR*) override { return MMSYSERR_NOERROR; }
  MMRESULT Write(WAVEHDR* header) override;
  MMRESULT Reset() override;
  bool Busy() override;
  void Stop() override;
  // The last step of opening, once a shared_ptr owns the stream.
  void Start();

 protected:
  struct Entry {
    WAVEHDR* header;
    std::uint64_t serial;        // 1, 2, ... in write order
    std::int64_t endFrame;       // the device's frame position at which it has been played
    std::uint32_t fedBytes = 0;  // bytes handed to the device so far
    std::int64_t silenceBefore = 0;  // frames of silence played first (the device had run dry)
  };
  static constexpr std::int64_t kNotYetFed = INT64_MAX;

  // A device that can take no more: what the operator is told.
  struct Failure {
    MMRESULT code;
    std::string device;  // the file or device
    std::string reason;  // the system's words
  };

  // `device`: the file or device the stream opened, named in its failures.
  WaveDriver(WaveStream::Done done, const WAVEFORMATEX& format, std::string device);

  // All run with mutex_ held; those given the lock may release it while they talk to the
  // device, and nothing that may block is done with it held.
  // Sets the new entry's endFrame (or kNotYetFed), when the backend knows it at writing.
  virtual void Queued(Entry& entry) = 0;
  // Hands the device some frames not yet fed; true when it did (the loop then does not wait).
  virtual bool Feed(std::unique_lock<std::mutex>& lock) = 0;
  virtual std::int64_t PlayedFrames(std::unique_lock<std::mutex>& lock) = 0;
  // Waits for the device to play on; `frames` are still to play before the first entry ends.
  virtual void WaitForProgress(std::unique_lock<std::mutex>& lock, std::int64_t frames) = 0;
  // Drops what the device holds; positions begin again at 0.
  virtual void Restart(std::unique_lock<std::mutex>& lock) = 0;
  // Without the lock, on the driver thread, just before the entry is reported done.
  virtual std::optional<Failure> Played(const Entry&) { return std::nullopt; }

  // The device can take no more: every queued header is returned and later writes fail.
  void Fail(std::unique_lock<std::mutex>& lock, Failure failure);
  bool Interrupted() const { return stopping_ || givenUp_ || resetsWanted_ != resetsDone_; }

  const WAVEFORMATEX format_;
  const std::string device_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  std::uint64_t lastSerial_ = 0;
  std::uint64_t doneThrough_ = 0;  // serial of the last entry reported done

 private:
  // The driver thread: Serve until the stream stops or is given up. What the work raises (a
  // backend call, the WAV writer, the completion callback) fails the device as a failure of
  // its own would; the thread goes on serving the failed stream and the program lives.
  void Run();
  void Serve(std::unique_lock<std::mutex>& lock);
  void ReturnAll(std::unique_lock<std::mutex>& lock);
  void Deliver(std::unique_lock<std::mutex>& lock, const std::deque<Entry>& entries);
  void ReturnQueued(std::unique_lock<std::mutex>& lock);
  void GiveUp(std::unique_lock<std::mutex>& lock);
  // The failure's code, with the caller's last error naming the device and the reason.
  MMRESULT TellFailure();

  const WaveStream::Done done_;
  bool stopping_ = false;
  bool finished_ = false;  // the driver thread has left its loop
  bool givenUp_ = false;   // the driver thread did not answer in time
  std::uint64_t resetsWanted_ = 0;
  std::uint64_t resetsDone_ = 0;
  std::deque<Entry> returning_;  // taken from the queue by a reset, not yet returned
  std::optional<Failure> failure_;
  bool failureTold_ = false;
  std::thread thread_;
};
