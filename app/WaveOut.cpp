#include "app/WaveOut.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/Ifsk16Transmitter.h"
#include "app/OperatorNotices.h"
#include "app/PttKeying.h"
#include "app/RxForm.h"
#include "app/TtyParams.h"
#include "platform/rtl/core/WinError.h"
#include "platform/rtl/threads/ShutdownRequest.h"
#include "platform/rtl/time/Clock.h"

HWAVEOUT WaveOut = nullptr;
std::atomic<std::int32_t> QueuedBuffers{0};
std::int32_t WriteSlot = 0;
std::int16_t WaveBuffers[kWaveBufferCount][kWaveBufferBytes / 2];
WAVEHDR WaveHeaders[kWaveBufferCount];
std::int16_t Accum[kAccumSamples];
std::int32_t AccumCount = 0;

namespace {

constexpr std::uint8_t kToneSymbol = 1;  // the one IFSK symbol the beacon sends
constexpr char kOpenErrorCaption[] = "Brisca - Output Sound Device Open Error";

bool RefillRunning = false;
std::atomic<bool> RefillPosted{false};

// Bytes the device has returned played since the opening, and the byte rate of the format.
std::atomic<std::int64_t> ReturnedBytes{0};
DWORD OutputBytesPerSecond = kWaveSampleRate * 2;
// The name of the device opened last, taken at the opening: the devices may be listed anew,
// or the device unplugged, before it has to be given up.
std::string OpenedName;

// What WatchWaveOut and the drain last saw: the returned bytes and when they last grew, and
// the start of the current span of the pace check; and whether PTT has been keyed for the
// device.
struct ProgressWatch {
  std::int64_t seenBytes = 0;
  DWORD progressTick = 0;
  std::int64_t spanBytes = 0;
  DWORD spanTick = 0;
  bool keyed = false;
} Watch;

void ShowError(const std::string& text, const char* caption = "Error") { PostNotice(text, caption); }

const char* OpenErrorCodeText(MMRESULT code) {
  switch (code) {
    case MMSYSERR_BADDEVICEID:
      return "  Specified device identifier is out of range";
    case MMSYSERR_ALLOCATED:
      return "  Specified resource is already allocated";
    case MMSYSERR_NODRIVER:
      return "  No device driver is present";
    case MMSYSERR_NOMEM:
      return "  Unable to allocate or lock memory";
    case WAVERR_BADFORMAT:
      return "  Attempted to open with an unsupported waveform-audio format";
    default:
      return nullptr;
  }
}

// The device layer leaves the file or device that failed and the system's reason in the last
// error; read straight after the failed call.
std::string FailureReason() { return GetLastError() == ERROR_SUCCESS ? "" : LastErrorMessage(); }

// `text` with the reason on a line of its own, when there is one.
std::string WithReason(const std::string& text, const std::string& reason) {
  if (reason.empty()) return text;
  return text + "\r\n" + reason;
}

// A code without a text of its own is told by the reason alone, rather than as an
// unrecognised error.
std::string OpenErrorText(MMRESULT code) {
  const std::string reason = FailureReason();
  const char* text = OpenErrorCodeText(code);
  if (!text) return reason.empty() ? " Unrecognized ERROR " : reason;
  return WithReason(text, reason);
}

template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[128];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

WAVEFORMATEX OutputFormat(int channel) {
  const WORD channels = channel == 0 ? 1 : 2;
  const WORD blockAlign = channels * 2;
  return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, kWaveSampleRate, DWORD{kWaveSampleRate} * blockAlign, blockAlign, 16, 0};
}

// `bytes`, the length of the buffer whose write failed, is 0 for a failure that the device met
// later, while it played.
std::string WriteErrorText(MMRESULT code, DWORD bytes, const std::string& reason) {
  const std::string text = bytes == 0
                               ? Format("  Error in Out Write! (%d)", static_cast<int>(code))
                               : Format("  Error in Out Write! (%d) %d", static_cast<int>(code), static_cast<int>(bytes));
  return WithReason(text, reason);
}

// Returns every queued buffer, unprepares the headers and closes; the device is gone even
// when buffers were still playing (a drain that timed out, a failed write, a stall). Returns
// the text of a write that failed and that no write has told, or an empty text.
std::string ReleaseDevice(HWAVEOUT device) {
  const MMRESULT reset = waveOutReset(device);
  const std::string failure = reset == MMSYSERR_NOERROR ? "" : WriteErrorText(reset, 0, FailureReason());
  for (WAVEHDR& header : WaveHeaders) waveOutUnprepareHeader(device, &header, sizeof header);
  waveOutClose(device);
  WriteSlot = 0;
  QueuedBuffers = 0;
  return failure;
}

// Releases PTT and closes the open device without waiting for its queue; refills do nothing
// from now on. PTT goes first: a device that has failed may keep the close waiting.
void AbandonWaveOut() {
  SetPtt(false);
  HWAVEOUT device = WaveOut;
  WaveOut = nullptr;
  ReleaseDevice(device);
}

// Notes whether the device has returned anything since it was last looked at. With nothing
// queued there is nothing the device owes.
void NoteProgress(DWORD now, std::int64_t returned) {
  if (returned != Watch.seenBytes || QueuedBuffers == 0) {
    Watch.seenBytes = returned;
    Watch.progressTick = now;
  }
}

// What a device given up for returning nothing did, after its name.
std::string SilenceText(DWORD now) {
  if (Watch.seenBytes == 0) return ": the output opened but does not play";
  return Format(": no buffer came back for %u s", static_cast<unsigned>((now - Watch.progressTick) / 1000));
}

// The audio of the buffers still queued, in milliseconds.
DWORD QueuedMs() {
  std::int64_t bytes = 0;
  for (int i = 1; i <= QueuedBuffers && i <= kWaveBufferCount; ++i)
    bytes += WaveHeaders[(WriteSlot + kWaveBufferCount - i) % kWaveBufferCount].dwBufferLength;
  return static_cast<DWORD>(bytes * 1000 / OutputBytesPerSecond);
}

// Writes `values` 16-bit values of the buffer at WriteSlot. A failed write releases PTT and
// closes the device; the transmission ends at the next tick.
bool WriteSlotBuffer(int values) {
  WAVEHDR& header = WaveHeaders[WriteSlot];
  header.lpData = reinterpret_cast<char*>(WaveBuffers[WriteSlot]);
  header.dwBufferLength = static_cast<DWORD>(values) * 2;
  header.dwFlags &= ~WHDR_DONE;
  // Counted before the write: the buffer may play out and its completion arrive before
  // waveOutWrite returns, and that completion must find it counted, or the count would
  // stay one too high and the drain would wait for a buffer that is long done.
  ++QueuedBuffers;
  const MMRESULT result = waveOutWrite(WaveOut, &header, sizeof header);
  if (result != MMSYSERR_NOERROR) {
    const std::string reason = FailureReason();
    --QueuedBuffers;
    AbandonWaveOut();
    ShowError(WriteErrorText(result, header.dwBufferLength, reason));
    return false;
  }
  WriteSlot = (WriteSlot + 1) % kWaveBufferCount;
  return true;
}

// Queues `count` buffers of silence, each `samples` long, while buffers are free.
void QueueSilence(int count, int samples) {
  const int channel = Tty_Params.OutputCardChannel;
  for (int i = 0; i < count && WaveOut && QueuedBuffers < kWaveBufferCount; ++i) {
    std::memset(WaveBuffers[WriteSlot], 0, samples * sizeof(std::int16_t));
    if (!WriteSlotBuffer(ExpandChannels(WaveBuffers[WriteSlot], samples, channel))) return;
  }
}

// A returned buffer shows that the output plays: the transmitter goes on the air only then, so
// that an output which accepts the stream and plays nothing never keys it. The silence still
// queued then may be all but played: a sound server tells of a played buffer some tens of
// milliseconds late, and a busy machine may take longer still to get here. So the lead-in is
// written after PTT is on, into the buffer that came back (no tone is written before PTT is
// keyed): samples written after the keying cannot play before it.
void KeyOnceItPlays() {
  const std::int32_t state = Tty_Params.TxState;
  if (Watch.keyed || ReturnedBytes == 0 || (state != TxSendingTones && state != TxSendingCwId)) return;
  Watch.keyed = true;
  SetPtt(true);
  QueueSilence(1, kLeadInSamples);
}

}  // namespace

int ExpandChannels(std::int16_t* buffer, int n, int channel) {
  if (channel == 0) return n;
  if (n < 1 || (channel != 1 && channel != 2)) return 0;
  // From the last sample to the first, so that no sample is overwritten before it is moved.
  const int signal = channel == 1 ? 0 : 1;
  for (int i = n - 1; i >= 0; --i) {
    const std::int16_t sample = buffer[i];
    buffer[2 * i + signal] = sample;
    buffer[2 * i + 1 - signal] = 0;
  }
  return 2 * n;
}

void ResetWaveOut() {
  QueuedBuffers = 0;
  WriteSlot = 0;
  RefillPosted = false;
}

bool OpenWaveOut() {
  ResetWaveOut();
  AccumCount = 0;
  WaveOut = nullptr;
  ReturnedBytes = 0;
  Watch = ProgressWatch{0, GetTickCount(), 0, GetTickCount(), false};
  if (waveOutGetNumDevs() == 0) {
    ShowError("No sound output device");
    return false;
  }
  const int channel = Tty_Params.OutputCardChannel;
  const WAVEFORMATEX format = OutputFormat(channel);
  OutputBytesPerSecond = format.nAvgBytesPerSec;
  const UINT device = Tty_Params.OutSoundCardNumber < 0 ? WAVE_MAPPER : static_cast<UINT>(Tty_Params.OutSoundCardNumber);
  HWAVEOUT opened = nullptr;
  const MMRESULT result =
      waveOutOpen(&opened, device, &format, reinterpret_cast<DWORD_PTR>(&WaveOutCallback), 0, CALLBACK_FUNCTION);
  if (result != MMSYSERR_NOERROR) {
    // An open cut short by a termination signal says nothing about the device.
    if (!ShutdownRequested()) ShowError(OpenErrorText(result), kOpenErrorCaption);
    return false;
  }
  OpenedName = WaveOutDeviceName(device);

  const DWORD bufferBytes = channel == 0 ? kWaveBufferBytes / 2 : kWaveBufferBytes;
  for (int i = 0; i < kWaveBufferCount; ++i) {
    WaveHeaders[i] = WAVEHDR{reinterpret_cast<char*>(WaveBuffers[i]), bufferBytes, 0, 0, 0, 0, nullptr, 0};
    const MMRESULT prepared = waveOutPrepareHeader(opened, &WaveHeaders[i], sizeof(WAVEHDR));
    if (prepared != MMSYSERR_NOERROR) {
      ReleaseDevice(opened);
      ShowError(Format("Error in Prepare Output Header! (%d)", static_cast<int>(prepared)));
      return false;
    }
  }
  WaveOut = opened;
  return true;
}

void PrimeWaveOut() { QueueSilence(kWaveBufferCount, kSilentPrimeSamples); }

HWAVEOUT DrainWaveOut() {
  if (!WaveOut) return nullptr;
  const DWORD start = GetTickCount();
  const DWORD limit = QueuedMs() + kDrainMarginMs;
  HWAVEOUT device = WaveOut;
  WaveOut = nullptr;  // refills now do nothing
  // The program is to end: what is still queued goes nowhere near the air once PTT is off.
  while (QueuedBuffers != 0 && !ShutdownRequested()) {
    const DWORD now = GetTickCount();
    NoteProgress(now, ReturnedBytes);
    if (now - start > limit || now - Watch.progressTick > kStallLimitMs) {
      ShowError(OpenedName + SilenceText(now));
      break;
    }
    Sleep(kDrainPollMs);
  }
  return device;
}

void ReleaseWaveOut(HWAVEOUT device) {
  if (!device) return;
  const std::string reason = ReleaseDevice(device);
  if (!reason.empty()) ShowError(reason);
}

void CloseWaveOut() { ReleaseWaveOut(DrainWaveOut()); }

void WatchWaveOut() {
  if (!WaveOut) return;
  const DWORD now = GetTickCount();
  const std::int64_t returned = ReturnedBytes;
  NoteProgress(now, returned);
  const bool stalled = now - Watch.progressTick > (returned == 0 ? kStartLimitMs : kStallLimitMs);
  const std::int64_t returnedMs = (returned - Watch.spanBytes) * 1000 / OutputBytesPerSecond;
  const bool ahead = returnedMs > static_cast<std::int64_t>(now - Watch.spanTick) + kAheadLimitMs;
  if (now - Watch.spanTick >= kPaceSpanMs) {
    Watch.spanBytes = returned;
    Watch.spanTick = now;
  }
  if (!stalled && !ahead) return;
  AbandonWaveOut();
  // Names the output by its device name, as the open failure does, and says what it did.
  ShowError(OpenedName + (stalled ? SilenceText(now) : std::string(": the device returned audio faster than real time")));
}

void WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR) {
  if (message != WOM_DONE) return;
  // Read before the count below frees the header's slot for another write; counted as returned
  // only after that, so that the interface thread never sees a buffer returned and no slot
  // free for the lead-in.
  const auto* header = reinterpret_cast<const WAVEHDR*>(param1);
  const DWORD length = header ? header->dwBufferLength : 0;
  std::int32_t queued = QueuedBuffers.load();
  while (queued > 0 && !QueuedBuffers.compare_exchange_weak(queued, queued - 1)) {
  }
  ReturnedBytes += length;
  if (!Closing && !RefillPosted.exchange(true)) PostMessage(RxForm->Handle(), WM_TX_REFILL, 0, 0);
}

void HandleRefillMessage() {
  RefillPosted = false;
  RefillAudio();
}

void RefillAudio() {
  if (RefillRunning || !WaveOut || Closing) return;
  RefillRunning = true;
  KeyOnceItPlays();
  PumpSamples();
  RefillRunning = false;
}

void PumpSamples() {
  const std::int32_t& state = Tty_Params.TxState;
  if (!WaveOut || Closing || state < TxSendingTones || state == TxCwIdDone || state == TxStopped ||
      QueuedBuffers >= kWaveBufferCount)
    return;
  // At most the whole ring in one call: a device that returns each buffer before its write
  // returns would otherwise keep the pump here for ever.
  for (int written = 0; written < kWaveBufferCount && (state == TxSendingTones || state == TxSendingCwId) &&
                        QueuedBuffers < kWaveBufferCount;
       ++written) {
    while (AccumCount < kMinBlockSamples) {
      std::uint8_t element = kToneSymbol;
      if (state == TxSendingCwId) {
        if (Transmitter.QueueCount <= 0) {
          if (AccumCount > 0) FlushSamples();
          Tty_Params.TxState = TxCwIdDone;
          return;
        }
        element = Transmitter.TakeElement();
      }
      Transmitter.OutPosition = Accum + AccumCount;
      Transmitter.OutCount = 0;
      Transmitter.Modulate(element);
      AccumCount += Transmitter.OutCount;
    }
    if (!FlushSamples()) return;
  }
}

bool FlushSamples() {
  while (AccumCount < kMinBlockSamples) Accum[AccumCount++] = 0;  // the end of an identification
  const int block = AccumCount >= kLargeBlockSamples ? kLargeBlockSamples : kMinBlockSamples;
  std::int16_t* buffer = WaveBuffers[WriteSlot];
  std::memcpy(buffer, Accum, block * sizeof(std::int16_t));
  if (!WriteSlotBuffer(ExpandChannels(buffer, block, Tty_Params.OutputCardChannel))) return false;
  std::memmove(Accum, Accum + block, (AccumCount - block) * sizeof(std::int16_t));
  AccumCount -= block;
  return true;
}
