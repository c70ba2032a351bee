#pragma once
// Records the WOM_DONE callbacks of the devices a test opens, and sets the wave-output
// environment for one test.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/winmm/Mmsystem.h"
#include "platform/winmm/WaveDriver.h"
#include "tests/support/FileBytes.h"

struct DoneRecord {
  WAVEHDR* header;
  std::thread::id thread;
  DWORD_PTR instance;
};

class DoneLog {
 public:
  static DoneLog& Instance() {
    static DoneLog log;
    return log;
  }
  static void Callback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    if (message != WOM_DONE) return;
    DoneLog& log = Instance();
    std::lock_guard lock(log.mutex_);
    log.records_.push_back({reinterpret_cast<WAVEHDR*>(param1), std::this_thread::get_id(), instance});
  }
  std::vector<DoneRecord> Records() {
    std::lock_guard lock(mutex_);
    return records_;
  }
  std::size_t Count() { return Records().size(); }
  void Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<DoneRecord> records_;
};

inline WAVEFORMATEX Pcm16(WORD channels, DWORD rate = 48000) {
  const WORD align = static_cast<WORD>(channels * 2);
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * align, align, 16, 0};
}

inline MMRESULT OpenWithLog(HWAVEOUT* device, UINT id, const WAVEFORMATEX& format, DWORD_PTR instance = 0) {
  return waveOutOpen(device, id, &format, reinterpret_cast<DWORD_PTR>(&DoneLog::Callback), instance, CALLBACK_FUNCTION);
}

// Runs `call`, which waits on a device that does not answer and must come back by itself, the
// waveOut functions giving a device only a limited time. One still waiting after a minute is
// let out by `unstick`, so that the test ends either way. True when `call` came back by itself:
// no span of real time is assumed, however slowly a sanitizer or a busy machine runs it.
template <class Call, class Unstick>
bool ComesBackByItself(Call call, Unstick unstick) {
  std::promise<void> returned;
  std::atomic<bool> helped{false};
  std::thread helper([&, done = returned.get_future()] {
    if (done.wait_for(std::chrono::minutes(1)) == std::future_status::ready) return;
    helped = true;
    unstick();
  });
  call();
  returned.set_value();
  helper.join();
  return !helped;
}

// How long the waveOut functions give a device to answer, for one test.
class AnswerLimitScope {
 public:
  explicit AnswerLimitScope(std::chrono::milliseconds limit) { WaveDriver::SetAnswerLimit(limit); }
  ~AnswerLimitScope() { WaveDriver::SetAnswerLimit(WaveDriver::kAnswerLimit); }
};

// Sets the variables for the test and unsets them afterwards.
class WaveOutEnvironment {
 public:
  WaveOutEnvironment(const std::string& devices, const std::string& faults = "") {
    setenv("PLATFORM_WAVEOUT", devices.c_str(), 1);
    setenv("PLATFORM_WAVEOUT_FAULTS", faults.c_str(), 1);
  }
  ~WaveOutEnvironment() {
    unsetenv("PLATFORM_WAVEOUT");
    unsetenv("PLATFORM_WAVEOUT_FAULTS");
  }
};
