// Wave output on ALSA PCM devices: the devices the configuration lists (those that play),
// "default" first. Buffers are written in order, a period at a time, and a buffer is done
// once the device has played its last frame: frames written less the device's delay.

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/winmm/WaveDriver.h"

namespace {

constexpr char kDefaultDevice[] = "default";
constexpr unsigned kLatencyUs = 200000;  // the device's own buffer
constexpr std::int64_t kLongestPollMs = 20;

MMRESULT OpenErrorOf(int error) {
  switch (-error) {
    case EBUSY:
      return MMSYSERR_ALLOCATED;
    case ENOMEM:
      return MMSYSERR_NOMEM;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return MMSYSERR_NODRIVER;
    default:
      return MMSYSERR_ERROR;
  }
}

// The code of a device that did not open, with the system's reason kept for the operator
// (ALSA's own error numbers have no such reason).
MMRESULT OpenFailure(const std::string& device, int error) {
  if (-error < SND_ERROR_BEGIN) SetLastFileError(device, Win32ErrorFromErrno(-error), -error);
  return OpenErrorOf(error);
}

class AlsaStream : public WaveDriver {
 public:
  AlsaStream(WaveStream::Done done, const WAVEFORMATEX& format, snd_pcm_t* pcm, snd_pcm_uframes_t period)
      : WaveDriver(std::move(done), format), pcm_(pcm), period_(std::max<snd_pcm_uframes_t>(period, 1)) {
    Start();
  }

  ~AlsaStream() override {
    Stop();
    snd_pcm_close(pcm_);
  }

 protected:
  void Queued(Entry&) override {}

  bool Feed(std::unique_lock<std::mutex>& lock) override {
    const auto unfed = std::find_if(queue_.begin(), queue_.end(),
                                    [](const Entry& e) { return e.fedBytes < e.header->dwBufferLength; });
    if (unfed == queue_.end()) {
      // A stream shorter than the device's start threshold would never start by itself.
      if (written_ > 0 && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
      return false;
    }
    const std::uint64_t serial = unfed->serial;
    const char* data = unfed->header->lpData + unfed->fedBytes;
    const snd_pcm_uframes_t frames =
        std::min<snd_pcm_uframes_t>(period_, (unfed->header->dwBufferLength - unfed->fedBytes) / format_.nBlockAlign);
    lock.unlock();
    snd_pcm_sframes_t result = frames == 0 ? 0 : snd_pcm_writei(pcm_, data, frames);
    if (result < 0) {
      // Ran dry or was suspended: begin again with this period.
      if (snd_pcm_recover(pcm_, static_cast<int>(result), 1) == 0) result = snd_pcm_writei(pcm_, data, frames);
    }
    lock.lock();
    if (Interrupted()) return true;
    const auto entry = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.serial == serial; });
    if (entry == queue_.end()) return true;
    if (result < 0) {
      // A device that cannot take the data any more: the buffer counts as played so that
      // nobody waits for it for ever.
      written_ += static_cast<std::int64_t>((entry->header->dwBufferLength - entry->fedBytes) / format_.nBlockAlign);
      entry->fedBytes = entry->header->dwBufferLength;
      failed_ = true;
    } else {
      written_ += result;
      entry->fedBytes += static_cast<std::uint32_t>(result) * format_.nBlockAlign;
    }
    if (entry->fedBytes + format_.nBlockAlign > entry->header->dwBufferLength) {
      entry->fedBytes = entry->header->dwBufferLength;
      entry->endFrame = written_;
    }
    return true;
  }

  std::int64_t PlayedFrames() override {
    if (failed_) return written_;
    snd_pcm_sframes_t delay = 0;
    // A device that has run dry (or lost its stream) has played everything it was given.
    if (snd_pcm_delay(pcm_, &delay) < 0) return written_;
    return written_ - std::clamp<std::int64_t>(delay, 0, written_);
  }

  void WaitForProgress(std::unique_lock<std::mutex>& lock, std::int64_t frames) override {
    const std::int64_t ms = std::clamp<std::int64_t>(frames * 1000 / format_.nSamplesPerSec, 1, kLongestPollMs);
    changed_.wait_for(lock, std::chrono::milliseconds(ms));
  }

  void Restart() override {
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
    written_ = 0;
    failed_ = false;
  }

 private:
  snd_pcm_t* const pcm_;
  const snd_pcm_uframes_t period_;
  std::int64_t written_ = 0;  // frames handed to the device since the opening or a reset
  bool failed_ = false;
};

class AlsaBackend : public WaveBackend {
 public:
  std::vector<std::string> Devices() override {
    std::vector<std::string> names{kDefaultDevice};
    void** hints = nullptr;
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return names;
    for (void** hint = hints; *hint != nullptr; ++hint) {
      char* name = snd_device_name_get_hint(*hint, "NAME");
      char* direction = snd_device_name_get_hint(*hint, "IOID");  // none: both directions
      if (name != nullptr && (direction == nullptr || std::strcmp(direction, "Output") == 0) &&
          std::find(names.begin(), names.end(), name) == names.end())
        names.emplace_back(name);
      std::free(name);
      std::free(direction);
    }
    snd_device_name_free_hint(hints);
    return names;
  }

  MMRESULT Open(std::size_t index, const WAVEFORMATEX& format, WaveStream::Done done,
                std::shared_ptr<WaveStream>& stream) override {
    const std::vector<std::string> names = Devices();
    if (index >= names.size()) return MMSYSERR_BADDEVICEID;
    snd_pcm_t* pcm = nullptr;
    // A blocking open of a hardware device another program holds waits until that program
    // lets go, and the window that asked hangs meanwhile; opened without blocking, it fails
    // with EBUSY at once. The driver thread's writes block as before.
    const int opened = snd_pcm_open(&pcm, names[index].c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (opened < 0) return OpenFailure(names[index], opened);
    if (const int blocking = snd_pcm_nonblock(pcm, 0); blocking < 0) {
      snd_pcm_close(pcm);
      return OpenFailure(names[index], blocking);
    }
    const snd_pcm_format_t sampleFormat = format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    snd_pcm_uframes_t bufferSize = 0, periodSize = 0;
    if (snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                           format.nSamplesPerSec, 1, kLatencyUs) < 0 ||
        snd_pcm_get_params(pcm, &bufferSize, &periodSize) < 0) {
      snd_pcm_close(pcm);
      return WAVERR_BADFORMAT;
    }
    stream = std::make_shared<AlsaStream>(std::move(done), format, pcm, periodSize);
    return MMSYSERR_NOERROR;
  }
};

}  // namespace

std::unique_ptr<WaveBackend> MakeAlsaBackend() { return std::make_unique<AlsaBackend>(); }
