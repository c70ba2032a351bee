// Devices that play at the pace of the platform clock, into a WAV file or into nothing.
//
// A buffer has been played once the clock has passed the time its last frame takes to play,
// counted from the moment playing began. Silence the device would play while it has run dry
// goes into the file too, so a file is exactly what a listener would have heard.
//
// Under a virtual clock the clock moves only when some thread advances it, and completions
// must fall into that same time: every written buffer sets a clock alarm at its end. The
// alarm fires on the advancing thread, wakes the driver thread and waits until that thread
// has reported the buffer done. So when Advance returns, every buffer due by then has had its
// WOM_DONE, in order, on the driver thread, and the form's timer (another alarm of the same
// clock) sees the same sequence of events in every run. Under a clock that runs by itself
// the driver thread sleeps until the next buffer's end.
//
// The file is written by a recorder thread, so that the reports follow the clock alone and
// never wait for the disk; under a virtual clock Advance also waits until the buffers it
// played are in the file, so that a test reads what it played.

#include <atomic>
#include <cerrno>
#include <cmath>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/threads/BoundedWait.h"
#include "platform/rtl/time/Clock.h"
#include "platform/winmm/WavFile.h"
#include "platform/winmm/WavRecorder.h"
#include "platform/winmm/WaveDriver.h"

namespace {

// WAV files being written by an open device: a second opening of one is refused. Never
// destroyed: an opening given up may end, and let its file go, while the process exits.
std::mutex& OpenPathsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::set<std::string>& OpenPaths() {
  static auto* paths = new std::set<std::string>;
  return *paths;
}

BoundedCaller& FileOpenCalls() {
  static BoundedCaller caller;
  return caller;
}

// Holds a WAV file and its place in OpenPaths while a device writes it.
class OpenWavFile {
 public:
  explicit OpenWavFile(std::string path) : path_(std::move(path)) {}
  ~OpenWavFile() {
    writer.Close();
    std::lock_guard lock(OpenPathsLock());
    OpenPaths().erase(path_);
  }
  WavFileWriter writer;

 private:
  const std::string path_;
};

class VirtualStream : public WaveDriver {
 public:
  // `device`: the WAV file's path, or the null device's name.
  VirtualStream(WaveStream::Done done, const WAVEFORMATEX& format, std::string device,
                std::shared_ptr<OpenWavFile> file, const VirtualFaults& faults)
      : WaveDriver(std::move(done), format, std::move(device)),
        recorder_(file ? std::make_unique<WavRecorder>(std::shared_ptr<WavFileWriter>(file, &file->writer), AnswerLimit())
                       : nullptr),
        faults_(faults),
        clock_(CurrentClock()),
        virtualClock_(dynamic_cast<VirtualClock*>(&clock_)),
        anchorTick_(clock_.TickMs()) {}

  ~VirtualStream() override {
    Stop();
    CancelAlarms();
  }

  MMRESULT Prepare(WAVEHDR*) override {
    return ++prepareCalls_ == faults_.prepareCall ? faults_.prepareError : MMSYSERR_NOERROR;
  }

  MMRESULT Write(WAVEHDR* header) override {
    if (++writeCalls_ == faults_.writeCall && faults_.writeError != MMSYSERR_NOERROR) return faults_.writeError;
    const MMRESULT written = WaveDriver::Write(header);
    if (written == MMSYSERR_NOERROR && faults_.early) return Reset();
    return written;
  }

 protected:
  void Queued(Entry& entry) override {
    const std::int64_t now = clock_.TickMs();
    if (TickOfFrame(endFrame_) < now) {
      // Ran dry: playing resumes now, after the silence since the last buffer ended. Buffers
      // the driver thread has not yet reported (it was held up) have played all the same.
      if (!fresh_) entry.silenceBefore = (now - TickOfFrame(endFrame_)) * format_.nSamplesPerSec / 1000;
      anchorTick_ = now;
      anchorFrame_ = endFrame_;
    }
    fresh_ = false;
    endFrame_ += entry.header->dwBufferLength / format_.nBlockAlign;
    entry.endFrame = endFrame_;
    entry.fedBytes = entry.header->dwBufferLength;
    if (virtualClock_ && !faults_.stall) {
      std::weak_ptr<VirtualStream> self = std::static_pointer_cast<VirtualStream>(shared_from_this());
      const std::uint64_t serial = entry.serial;
      alarms_.push_back(virtualClock_->SetAlarm(TickOfFrame(endFrame_), [self, serial] {
        if (auto stream = self.lock()) stream->AwaitDone(serial);
      }));
    }
  }

  bool Feed(std::unique_lock<std::mutex>&) override { return false; }

  std::int64_t PlayedFrames(std::unique_lock<std::mutex>&) override {
    if (faults_.stall) return -1;
    return anchorFrame_ + (clock_.TickMs() - anchorTick_) * format_.nSamplesPerSec / 1000;
  }

  void WaitForProgress(std::unique_lock<std::mutex>& lock, std::int64_t frames) override {
    if (virtualClock_ || faults_.stall) {
      changed_.wait(lock);
      return;
    }
    const double clockMs = std::ceil(static_cast<double>(frames) * 1000.0 / format_.nSamplesPerSec);
    const double realUs = std::max(1.0, clockMs * 1000.0 * clock_.RealMsPerClockMs());
    changed_.wait_for(lock, std::chrono::microseconds(static_cast<std::int64_t>(realUs)));
  }

  void Restart(std::unique_lock<std::mutex>&) override {
    CancelAlarms();
    anchorTick_ = clock_.TickMs();
    anchorFrame_ = endFrame_ = 0;
    fresh_ = true;
  }

  std::optional<Failure> Played(const Entry& entry) override {
    if (!recorder_) return std::nullopt;
    const int error = recorder_->Append(static_cast<std::uint64_t>(entry.silenceBefore) * format_.nBlockAlign,
                                        entry.header->lpData, entry.header->dwBufferLength);
    if (error == 0) return std::nullopt;
    return Failure{MMSYSERR_ERROR, device_, std::generic_category().message(error)};
  }

 private:
  std::int64_t TickOfFrame(std::int64_t frame) const {
    const std::int64_t frames = frame - anchorFrame_;
    return anchorTick_ + (frames * 1000 + format_.nSamplesPerSec - 1) / format_.nSamplesPerSec;
  }

  // On the advancing thread: the clock stands at the entry's end. A driver thread or a
  // recorder held up by its disk for longer than a device may take to answer is not waited
  // for: the clock moves on, the buffer plays late or never as on a device that has stalled,
  // and a recorder that did not catch up once is not waited for again.
  void AwaitDone(std::uint64_t serial) {
    std::unique_lock lock(mutex_);
    changed_.notify_all();
    WaitAtMost(changed_, lock, AnswerLimit(), [&] { return doneThrough_ >= serial || Interrupted(); });
    lock.unlock();
    if (recorder_ && !recorderBehind_) recorderBehind_ = !recorder_->Flush(AnswerLimit());
  }

  void CancelAlarms() {
    if (virtualClock_)
      for (int id : alarms_) virtualClock_->CancelAlarm(id);
    alarms_.clear();
  }

  std::unique_ptr<WavRecorder> recorder_;  // owns the file with its thread
  std::atomic<bool> recorderBehind_{false};
  const VirtualFaults faults_;
  Clock& clock_;
  VirtualClock* const virtualClock_;
  int prepareCalls_ = 0;
  int writeCalls_ = 0;
  // Frame positions count from the opening; anchor = where playing last (re)started.
  std::int64_t anchorTick_;
  std::int64_t anchorFrame_ = 0;
  std::int64_t endFrame_ = 0;  // end of the last written entry
  bool fresh_ = true;  // nothing written since the opening or a reset
  std::vector<int> alarms_;
};

class VirtualBackend : public WaveBackend {
 public:
  VirtualBackend(std::vector<std::string> wavPaths, int nullCount, VirtualFaults faults)
      : wavPaths_(std::move(wavPaths)), nullCount_(nullCount), faults_(faults) {}

  std::vector<std::string> Devices() override {
    std::vector<std::string> names;
    for (const std::string& path : wavPaths_) names.push_back("WAV file " + path);
    for (int i = 0; i < nullCount_; ++i) names.push_back("Null device " + std::to_string(i));
    return names;
  }

  MMRESULT Open(std::size_t index, const WAVEFORMATEX& format, WaveStream::Done done,
                std::shared_ptr<WaveStream>& stream) override {
    if (faults_.openError != MMSYSERR_NOERROR) return faults_.openError;
    std::unique_ptr<OpenWavFile> file;
    std::string device = index < wavPaths_.size() ? wavPaths_[index] : Devices()[index];
    if (index < wavPaths_.size()) {
      const std::string& path = wavPaths_[index];
      {
        std::lock_guard lock(OpenPathsLock());
        if (!OpenPaths().insert(path).second) return MMSYSERR_ALLOCATED;
      }
      struct Opened {
        std::unique_ptr<OpenWavFile> file;
        int error = 0;
      };
      // Opening a FIFO waits for a reader, a file on a hung network share for the server.
      auto opened = CallAtMost<Opened>(FileOpenCalls(), WaveDriver::AnswerLimit(), [path, format] {
        Opened result{std::make_unique<OpenWavFile>(path)};
        if (!result.file->writer.Open(path, format)) result.error = errno;
        return result;
      });
      if (!opened) {
        SetLastFileErrorText(path, ERROR_GEN_FAILURE, WaveDriver::NoAnswer());
        return MMSYSERR_ERROR;
      }
      if (opened->error != 0) {
        SetLastFileError(path, Win32ErrorFromErrno(opened->error), opened->error);
        return MMSYSERR_ERROR;
      }
      file = std::move(opened->file);
    }
    auto virtualStream = std::make_shared<VirtualStream>(std::move(done), format, std::move(device), std::move(file), faults_);
    virtualStream->Start();
    stream = std::move(virtualStream);
    return MMSYSERR_NOERROR;
  }

 private:
  const std::vector<std::string> wavPaths_;
  const int nullCount_;
  const VirtualFaults faults_;
};

}  // namespace

std::unique_ptr<WaveBackend> MakeVirtualBackend(std::vector<std::string> wavPaths, int nullCount,
                                                VirtualFaults faults) {
  return std::make_unique<VirtualBackend>(std::move(wavPaths), nullCount, faults);
}
