#pragma once
// What a wave-output backend offers the waveOut* functions: a list of devices and, for an
// opened device, a stream that plays written headers in order and reports each one as done.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/winmm/Mmsystem.h"

class WaveStream {
 public:
  // Called on the stream's driver thread, once per written header, in the order written. One
  // that raises fails the stream as a failure of its device would.
  using Done = std::function<void(WAVEHDR*)>;

  virtual ~WaveStream() = default;
  virtual MMRESULT Prepare(WAVEHDR* header) = 0;
  // Once the device has failed, every write fails with the failure's code, the caller's last
  // error naming the device and the reason.
  virtual MMRESULT Write(WAVEHDR* header) = 0;
  // Returns every queued header as done, delivered before it returns. A failure of the device
  // that no write has told yet is told here, as by a write.
  virtual MMRESULT Reset() = 0;
  virtual bool Busy() = 0;  // headers written and not yet done
  // Ends the driver thread; the stream must not be busy.
  virtual void Stop() = 0;
};

class WaveBackend {
 public:
  virtual ~WaveBackend() = default;
  // Device names; the first is also the wave mapper.
  virtual std::vector<std::string> Devices() = 0;
  // A failure leaves the caller's last error naming the device and the reason, where one is
  // known. An open that does not come back in time fails (it is finished and let go later).
  virtual MMRESULT Open(std::size_t index, const WAVEFORMATEX& format, WaveStream::Done done,
                        std::shared_ptr<WaveStream>& stream) = 0;
};

// The backend PLATFORM_WAVEOUT names (see Mmsystem.h); null when the setting is malformed.
std::unique_ptr<WaveBackend> WaveBackendFromEnvironment();

std::unique_ptr<WaveBackend> MakeAlsaBackend();

struct VirtualFaults {
  MMRESULT openError = MMSYSERR_NOERROR;
  MMRESULT prepareError = MMSYSERR_NOERROR;
  int prepareCall = 1;  // which call of an opening fails
  MMRESULT writeError = MMSYSERR_NOERROR;
  int writeCall = 1;
  bool stall = false;
  bool early = false;  // every written buffer comes back done before its write returns
};

// Devices paced by the platform clock: one per WAV path, or `nullCount` that keep nothing.
std::unique_ptr<WaveBackend> MakeVirtualBackend(std::vector<std::string> wavPaths, int nullCount,
                                                VirtualFaults faults);
