// The waveOut* functions over the backend the environment chooses: handle checks, header
// flags and the callback; the backends only play.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/core/HandleTable.h"
#include "platform/rtl/core/WinError.h"
#include "platform/winmm/WaveDevice.h"

namespace {

// What a wave-output handle names in the table of open handles.
struct OpenWaveDevice : handles::HandleObject {
  // Shared with the calls in progress: StreamOf hands out copies, so the stream outlives its
  // removal from the handle table until the last of them returns.
  std::shared_ptr<WaveStream> stream;
};

// Both the limit UsableFormat enforces and the channel count waveOutGetDevCapsA reports.
constexpr WORD kMaxChannels = 2;
constexpr DWORD kMinRate = 8000;
constexpr DWORD kMaxRate = 192000;

// Serialises closing against closing, so that a device is stopped by one caller only.
std::mutex& CloseLock() {
  static std::mutex lock;
  return lock;
}

// The open device, kept alive for the call even if another thread closes it meanwhile.
std::shared_ptr<WaveStream> StreamOf(HWAVEOUT device) {
  // A handle that names no open device gives null, which the callers turn into
  // MMSYSERR_INVALHANDLE.
  const auto open = handles::OpenHandles().Get<OpenWaveDevice>(device);
  return open ? open->stream : nullptr;
}

// Flags are read by the caller's thread and changed by the driver thread when a buffer is done.
std::atomic_ref<DWORD> Flags(WAVEHDR* header) { return std::atomic_ref<DWORD>(header->dwFlags); }

// The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs nBlockAlign 2
// * 16 / 8 = 4 and nAvgBytesPerSec 44100 * 4 = 176400. An accepted format has a block size of at
// least 1, so a stream may divide by it.
bool UsableFormat(const WAVEFORMATEX& f) {
  return f.wFormatTag == WAVE_FORMAT_PCM && f.nChannels >= 1 && f.nChannels <= kMaxChannels &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= kMinRate &&
         f.nSamplesPerSec <= kMaxRate && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 &&
         f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign;
}

// Common checks of the header functions.
MMRESULT CheckHeader(WAVEHDR* header, UINT headerSize) {
  // A larger headerSize is accepted. Success is 0, which lets callers test the result directly as
  // a condition.
  if (header == nullptr || headerSize < sizeof(WAVEHDR) || header->lpData == nullptr) return MMSYSERR_INVALPARAM;
  return MMSYSERR_NOERROR;
}

// The wave mapper is the first device.
std::size_t DeviceIndex(UINT deviceId) { return deviceId == WAVE_MAPPER ? 0 : deviceId; }

// A device's name, or why there is none (the name then empty).
struct DeviceLookup {
  MMRESULT result;
  std::string name;
};

DeviceLookup LookUpDevice(UINT deviceId) {
  const auto backend = WaveBackendFromEnvironment();
  if (!backend) return {MMSYSERR_NODRIVER, ""};
  const std::vector<std::string> names = backend->Devices();
  const std::size_t index = DeviceIndex(deviceId);
  // With an empty device list even the mapper's index 0 ends here, as a bad id, whereas
  // waveOutOpen answers MMSYSERR_NODRIVER.
  if (index >= names.size()) return {MMSYSERR_BADDEVICEID, ""};
  return {MMSYSERR_NOERROR, names[index]};
}

}  // namespace

UINT waveOutGetNumDevs() {
  const auto backend = WaveBackendFromEnvironment();
  return backend ? static_cast<UINT>(backend->Devices().size()) : 0;
}

MMRESULT waveOutGetDevCapsA(UINT deviceId, WAVEOUTCAPSA* caps, UINT capsSize) {
  if (caps == nullptr || capsSize < sizeof(WAVEOUTCAPSA)) return MMSYSERR_INVALPARAM;
  const DeviceLookup found = LookUpDevice(deviceId);
  if (found.result != MMSYSERR_NOERROR) return found.result;
  std::memset(caps, 0, sizeof *caps);
  // Copies at most MAXPNAMELEN - 1 characters; the memset before it leaves the terminating zero
  // when a longer name is cut.
  std::strncpy(caps->szPname, found.name.c_str(), MAXPNAMELEN - 1);
  caps->wChannels = kMaxChannels;
  return MMSYSERR_NOERROR;
}

// Gives the name uncut, unlike the caps; a failed lookup shows only as an empty string.
std::string WaveOutDeviceName(UINT deviceId) { return LookUpDevice(deviceId).name; }

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags) {
  // Clears the thread's last error, so that one found after a failure is not left over from an
  // earlier call.
  SetLastError(ERROR_SUCCESS);
  if (device == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
  *device = nullptr;
  // The flags must equal one of the two values exactly; a combination with other bits is refused.
  if (flags != CALLBACK_NULL && flags != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
  const auto backend = WaveBackendFromEnvironment();
  if (!backend) return MMSYSERR_NODRIVER;
  const std::size_t devices = backend->Devices().size();
  if (devices == 0) return MMSYSERR_NODRIVER;
  const std::size_t index = DeviceIndex(deviceId);
  if (index >= devices) return MMSYSERR_BADDEVICEID;
  if (!UsableFormat(*format)) return WAVERR_BADFORMAT;

  // The callback learns its handle once the device is open; no buffer is done before then.
  auto self = std::make_shared<std::atomic<HWAVEOUT>>(nullptr);
  const auto proc = flags == CALLBACK_FUNCTION ? reinterpret_cast<WaveOutProc>(callback) : nullptr;
  WaveStream::Done done = [self, proc, instance](WAVEHDR* header) {
    // One store changes both bits, so no reader sees the buffer both queued and done: 0x12
    // (prepared, queued) becomes 0x13 & ~0x10 = 0x03. It precedes the callback, which therefore
    // finds the header already done.
    Flags(header).store((Flags(header).load() & ~WHDR_INQUEUE) | WHDR_DONE);
    if (proc) proc(self->load(), WOM_DONE, instance, reinterpret_cast<DWORD_PTR>(header), 0);
  };
  auto open = std::make_shared<OpenWaveDevice>();
  const MMRESULT opened = backend->Open(index, *format, std::move(done), open->stream);
  if (opened != MMSYSERR_NOERROR) return opened;
  // Taken before the move below empties `open`, because the failure path still has to stop the
  // stream.
  const std::shared_ptr<WaveStream> stream = open->stream;
  const auto handle = static_cast<HWAVEOUT>(handles::OpenHandles().Add(std::move(open)));
  if (handle == nullptr) {
    stream->Stop();
    return MMSYSERR_NOMEM;
  }
  // Must come before the caller gets the handle: a buffer can only be written with it, so each
  // callback loads the real value.
  self->store(handle);
  *device = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
  const auto stream = StreamOf(device);
  if (!stream) return MMSYSERR_INVALHANDLE;
  if (const MMRESULT bad = CheckHeader(header, headerSize)) return bad;
  // Preparing twice succeeds without reaching the stream again.
  if (Flags(header).load() & WHDR_PREPARED) return MMSYSERR_NOERROR;
  if (const MMRESULT failed = stream->Prepare(header)) return failed;
  // Set only after the stream has agreed, so a failed header stays unprepared and waveOutWrite
  // refuses it.
  Flags(header).fetch_or(WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
  if (!StreamOf(device)) return MMSYSERR_INVALHANDLE;
  if (const MMRESULT bad = CheckHeader(header, headerSize)) return bad;
  if (Flags(header).load() & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Clears this bit alone, so a played header keeps WHDR_DONE (0x03 becomes 0x01). A header that
  // was never prepared also succeeds.
  Flags(header).fetch_and(~WHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
  SetLastError(ERROR_SUCCESS);
  const auto stream = StreamOf(device);
  if (!stream) return MMSYSERR_INVALHANDLE;
  if (const MMRESULT bad = CheckHeader(header, headerSize)) return bad;
  const DWORD flags = Flags(header).load();
  if (!(flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // Marked as queued before the stream gets it, because the driver thread may finish the buffer
  // before Write returns; setting the flag afterwards could wipe out WHDR_DONE. A replayed header
  // goes from 0x03 to 0x12.
  Flags(header).store((flags & ~WHDR_DONE) | WHDR_INQUEUE);
  const MMRESULT written = stream->Write(header);
  // A refused buffer gets its earlier flags back, so it does not look queued and can be written
  // again or unprepared.
  if (written != MMSYSERR_NOERROR) Flags(header).store(flags);
  return written;
}

MMRESULT waveOutReset(HWAVEOUT device) {
  SetLastError(ERROR_SUCCESS);
  const auto stream = StreamOf(device);
  if (!stream) return MMSYSERR_INVALHANDLE;
  return stream->Reset();
}

MMRESULT waveOutClose(HWAVEOUT device) {
  std::shared_ptr<WaveStream> stream;
  {
    std::lock_guard lock(CloseLock());
    stream = StreamOf(device);
    if (!stream) return MMSYSERR_INVALHANDLE;
    // The handle stays valid here, so the caller can reset the device and close it again.
    if (stream->Busy()) return WAVERR_STILLPLAYING;
    // Lookup and removal share the lock: a second closer finds no handle and gets
    // MMSYSERR_INVALHANDLE.
    handles::OpenHandles().Remove<OpenWaveDevice>(device);
  }
  // Runs outside the lock, so a slow stop does not delay closing other devices; the local pointer
  // keeps the stream alive now that the table has let go.
  stream->Stop();
  return MMSYSERR_NOERROR;
}
