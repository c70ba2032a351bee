#pragma once
// The part every backend's stream shares: a queue of written headers, a driver thread that
// hands out each header as done once the device has played past its end, and the reset
// handshake. Backends say how frames reach the device and how far it has played.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/winmm/WaveDevice.h"

class WaveDriver : public WaveStream {
 public:
  ~WaveDriver() override;
  MMRESULT Prepare(WAVEHDR*) override { return MMSYSERR_NOERROR; }
  MMRESULT Write(WAVEHDR* header) override;
  void Reset() override;
  bool Busy() override;
  void Stop() override;

 protected:
  struct Entry {
    WAVEHDR* header;
    std::uint64_t serial;        // 1, 2, ... in write order
    std::int64_t endFrame;       // the device's frame position at which it has been played
    std::uint32_t fedBytes = 0;  // bytes handed to the device so far
    std::int64_t silenceBefore = 0;  // frames of silence played first (the device had run dry)
  };
  static constexpr std::int64_t kNotYetFed = INT64_MAX;

  WaveDriver(WaveStream::Done done, const WAVEFORMATEX& format);
  void Start();  // the last step of opening

  // All four run with mutex_ held; Feed may release it while it talks to the device.
  // Sets the new entry's endFrame (or kNotYetFed), when the backend knows it at writing.
  virtual void Queued(Entry& entry) = 0;
  // Hands the device some frames not yet fed; true when it did (the loop then does not wait).
  virtual bool Feed(std::unique_lock<std::mutex>& lock) = 0;
  virtual std::int64_t PlayedFrames() = 0;
  // Waits for the device to play on; `frames` are still to play before the first entry ends.
  virtual void WaitForProgress(std::unique_lock<std::mutex>& lock, std::int64_t frames) = 0;
  virtual void Restart() = 0;  // drop what the device holds; positions begin again at 0
  // Without the lock, on the driver thread, just before the entry is reported done.
  virtual void Played(const Entry&, bool /*returnedByReset*/) {}

  bool Interrupted() const { return stopping_ || resetsWanted_ != resetsDone_; }

  const WAVEFORMATEX format_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  std::uint64_t lastSerial_ = 0;
  std::uint64_t doneThrough_ = 0;  // serial of the last entry reported done

 private:
  void Run();
  void ReturnAll(std::unique_lock<std::mutex>& lock);

  const WaveStream::Done done_;
  bool stopping_ = false;
  std::uint64_t resetsWanted_ = 0;
  std::uint64_t resetsDone_ = 0;
  std::thread thread_;
};
