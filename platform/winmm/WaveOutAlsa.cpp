// Wave output on ALSA PCM devices: the devices the configuration lists (those that play),
// "default" first. Buffers are written in order, a period at a time, and a buffer is done
// once the device has played its last frame: frames written less the device's delay, or all
// of them once the stream has run dry.
//
// A sound server behind a PCM can stop answering (stopped, its sink suspended) and every call
// into it then waits as long: reading ALSA's configuration (whose hooks ask whether a server
// runs), opening, writing, dropping. Listing and opening run on threads of their own, bounded;
// the driver thread alone talks to an open stream, never holding the driver's lock, so that
// the stream can be given up (see WaveDriver.h).

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/threads/BoundedWait.h"
#include "platform/winmm/WaveDriver.h"

namespace {

constexpr char kDefaultDevice[] = "default";
constexpr unsigned kLatencyUs = 200000;  // the device's own buffer
constexpr std::int64_t kLongestPollMs = 20;
// How long after the delay it reported has run out a stream's last frame counts as played
// even though the device still reports some delay: a sound server's PCM that has run dry
// may report a small delay for ever, or one that starts again in a loop.
constexpr std::chrono::milliseconds kPlayoutSlack{100};

using Steady = std::chrono::steady_clock;

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

// ALSA reports errors through the stream's failure, once; its own lines on stderr would
// repeat them at every period of a stream that has lost its server.
void QuietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// Every call that may read ALSA's configuration: one stuck in a hook holds ALSA's
// configuration lock, which every later such call would wait for.
BoundedCaller& ConfigurationCalls() {
  static BoundedCaller caller;
  return caller;
}

// ALSA reads its configuration once and keeps it, and with it what "default" was when it
// first looked (a sound server's PCM only if one answered then). After a failed open it is
// read anew, so that a server started since is found at the next attempt.
std::atomic<bool> RereadConfiguration{false};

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

class AlsaStream : public WaveDriver {
 public:
  AlsaStream(WaveStream::Done done, const WAVEFORMATEX& format, Pcm pcm, snd_pcm_uframes_t period, std::string name)
      : WaveDriver(std::move(done), format, std::move(name)),
        pcm_(std::move(pcm)),
        period_(std::max<snd_pcm_uframes_t>(period, 1)),
        chunk_(period_ * format.nBlockAlign) {}

  ~AlsaStream() override { Stop(); }

 protected:
  void Queued(Entry&) override {}

  bool Feed(std::unique_lock<std::mutex>& lock) override {
    const auto unfed = std::find_if(queue_.begin(), queue_.end(),
                                    [](const Entry& e) { return e.fedBytes < e.header->dwBufferLength; });
    if (unfed == queue_.end()) {
      // A stream shorter than the device's start threshold would never start by itself.
      if (written_ > 0) {
        lock.unlock();
        if (snd_pcm_state(pcm_.get()) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_.get());
        lock.lock();
      }
      return false;
    }
    const std::uint64_t serial = unfed->serial;
    const snd_pcm_uframes_t frames =
        std::min<snd_pcm_uframes_t>(period_, (unfed->header->dwBufferLength - unfed->fedBytes) / format_.nBlockAlign);
    // A copy: a write given up may still read it after the header has been handed back.
    std::memcpy(chunk_.data(), unfed->header->lpData + unfed->fedBytes, frames * format_.nBlockAlign);
    lock.unlock();
    const snd_pcm_sframes_t result = WriteFrames(frames);
    lock.lock();
    // A failure is kept even while a reset waits: the reset is then the one to tell it.
    if (result < 0) {
      Fail(lock, {MMSYSERR_ERROR, device_, snd_strerror(static_cast<int>(result))});
      return true;
    }
    if (Interrupted()) return true;
    written_ += result;
    playsOutBy_ = Steady::time_point::max();
    const auto entry = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.serial == serial; });
    if (entry == queue_.end()) return true;
    entry->fedBytes += static_cast<std::uint32_t>(result) * format_.nBlockAlign;
    if (entry->fedBytes + format_.nBlockAlign > entry->header->dwBufferLength) {
      entry->fedBytes = entry->header->dwBufferLength;
      entry->endFrame = written_;
    }
    return true;
  }

  // A stream that has run dry has played all it was given, whatever delay it still reports:
  // a sound card's PCM says so by its state, a sound server's may only stop moving its delay.
  std::int64_t PlayedFrames(std::unique_lock<std::mutex>& lock) override {
    lock.unlock();
    const snd_pcm_state_t state = snd_pcm_state(pcm_.get());
    snd_pcm_sframes_t delay = 0;
    const bool delayKnown = state == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm_.get(), &delay) == 0;
    lock.lock();
    const bool ranDry = state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SETUP ||
                        state == SND_PCM_STATE_DISCONNECTED || (state != SND_PCM_STATE_PREPARED && !delayKnown);
    if (ranDry) return played_ = written_;
    if (!delayKnown) return played_;
    delay = std::clamp<snd_pcm_sframes_t>(delay, 0, written_);
    const auto now = Steady::now();
    const auto playsOutBy = now + std::chrono::microseconds(delay * 1000000 / format_.nSamplesPerSec) + kPlayoutSlack;
    playsOutBy_ = std::min(playsOutBy_, playsOutBy);
    if (now >= playsOutBy_) return played_ = written_;
    return played_ = std::max(played_, written_ - delay);
  }

  void WaitForProgress(std::unique_lock<std::mutex>& lock, std::int64_t frames) override {
    const std::int64_t ms = std::clamp<std::int64_t>(frames * 1000 / format_.nSamplesPerSec, 1, kLongestPollMs);
    changed_.wait_for(lock, std::chrono::milliseconds(ms));
  }

  void Restart(std::unique_lock<std::mutex>& lock) override {
    lock.unlock();
    snd_pcm_drop(pcm_.get());
    snd_pcm_prepare(pcm_.get());
    lock.lock();
    written_ = played_ = 0;
    playsOutBy_ = Steady::time_point::max();
  }

 private:
  // An underrun or a suspension begins again with this period once; any other error, or one
  // that comes straight back, is the device's failure.
  snd_pcm_sframes_t WriteFrames(snd_pcm_uframes_t frames) {
    snd_pcm_sframes_t result = snd_pcm_writei(pcm_.get(), chunk_.data(), frames);
    if (result == -EINTR) result = snd_pcm_writei(pcm_.get(), chunk_.data(), frames);
    if (result == -EPIPE || result == -ESTRPIPE) {
      if (result == -ESTRPIPE) snd_pcm_resume(pcm_.get());
      const int prepared = snd_pcm_prepare(pcm_.get());
      result = prepared < 0 ? prepared : snd_pcm_writei(pcm_.get(), chunk_.data(), frames);
    }
    return result;
  }

  const Pcm pcm_;
  const snd_pcm_uframes_t period_;
  std::vector<char> chunk_;
  // Frames handed to the device since the opening or a reset, and those it has played.
  std::int64_t written_ = 0;
  std::int64_t played_ = 0;
  // The earliest time by which, after the last write, the device said it would have played
  // everything (with some slack).
  Steady::time_point playsOutBy_ = Steady::time_point::max();
};

struct Opened {
  Pcm pcm;
  snd_pcm_uframes_t period = 0;
  int error = 0;  // 0, or ALSA's error of the step that failed
  bool badFormat = false;  // the error is the device's refusal of the format
};

Opened OpenPcm(const std::string& name, const WAVEFORMATEX& format) {
  Opened opened;
  snd_pcm_t* pcm = nullptr;
  // A blocking open of a hardware device another program holds waits until that program
  // lets go; opened without blocking, it fails with EBUSY at once. Writes block.
  opened.error = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (opened.error < 0) return opened;
  opened.pcm.reset(pcm);
  opened.error = snd_pcm_nonblock(pcm, 0);
  if (opened.error < 0) return opened;
  const snd_pcm_format_t sampleFormat = format.wBitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  snd_pcm_uframes_t bufferSize = 0;
  // Only EINVAL says that the device takes no such format; a sound server without its sink,
  // for one, fails here too, for a reason of its own.
  opened.error = snd_pcm_set_params(pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.nChannels,
                                    format.nSamplesPerSec, 1, kLatencyUs);
  if (opened.error >= 0) opened.error = snd_pcm_get_params(pcm, &bufferSize, &opened.period);
  opened.badFormat = opened.error == -EINVAL;
  return opened;
}

std::vector<std::string> ListDevices() {
  if (RereadConfiguration.exchange(false)) snd_config_update_free_global();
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

class AlsaBackend : public WaveBackend {
 public:
  AlsaBackend() {
    static std::once_flag quieted;
    std::call_once(quieted, [] { snd_lib_error_set_handler(QuietAlsaErrors); });
  }

  // While the configuration cannot be read, "default" alone: opening it then says why.
  std::vector<std::string> Devices() override {
    auto names = CallAtMost<std::vector<std::string>>(ConfigurationCalls(), WaveDriver::AnswerLimit(), ListDevices);
    return names ? std::move(*names) : std::vector<std::string>{kDefaultDevice};
  }

  MMRESULT Open(std::size_t index, const WAVEFORMATEX& format, WaveStream::Done done,
                std::shared_ptr<WaveStream>& stream) override {
    // The first device is always the default one: no second listing, which may take long.
    std::string name = kDefaultDevice;
    if (index > 0) {
      const std::vector<std::string> names = Devices();
      if (index >= names.size()) return MMSYSERR_BADDEVICEID;
      name = names[index];
    }
    auto opened = CallAtMost<Opened>(ConfigurationCalls(), WaveDriver::AnswerLimit(),
                                      [name, format] { return OpenPcm(name, format); });
    if (!opened || opened->error < 0) {
      if (!opened || !opened->badFormat) RereadConfiguration = true;
      SetLastFileErrorText(name, ERROR_GEN_FAILURE, opened ? snd_strerror(opened->error) : WaveDriver::NoAnswer());
      if (!opened) return MMSYSERR_ERROR;
      return opened->badFormat ? WAVERR_BADFORMAT : OpenErrorOf(opened->error);
    }
    auto alsa = std::make_shared<AlsaStream>(std::move(done), format, std::move(opened->pcm), opened->period, name);
    alsa->Start();
    stream = std::move(alsa);
    return MMSYSERR_NOERROR;
  }
};

}  // namespace

std::unique_ptr<WaveBackend> MakeAlsaBackend() { return std::make_unique<AlsaBackend>(); }
