#pragma once
// The wave-output engine: eight buffers kept queued on the sound device while a transmission
// runs, refilled from the sample generator as the device reports them played.
//
// Everything here runs on the interface thread except WaveOutCallback, which runs on the
// device's driver thread; QueuedBuffers is the one value both threads change.

#include <atomic>
#include <cstdint>

#include "app/AudioLimits.h"
#include "platform/ui/app/Messages.h"
#include "platform/winmm/Mmsystem.h"

// Posted to the main window when a buffer has played; its handler refills.
constexpr UINT WM_TX_REFILL = WM_APP + 0x1F6;

constexpr int kWaveBufferCount = 8;
constexpr int kWaveBufferBytes = 262144;        // room for 65536 16-bit values
constexpr int kWaveSampleRate = 48000;          // the device always plays 48000 samples per second
constexpr int kSilentPrimeSamples = 2048;       // each of the eight buffers that open a transmission
// The silence written just after PTT has been keyed, ahead of every tone: 0.256 s, which plays
// after the keying however late the keying comes.
constexpr int kLeadInSamples = 6 * kSilentPrimeSamples;
constexpr int kLargeBlockSamples = 2 * kMinBlockSamples;
constexpr std::uint32_t kDrainPollMs = 10;
// The longest audio the eight buffers hold: eight large blocks.
constexpr std::uint32_t kRingMs = kWaveBufferCount * kLargeBlockSamples * 1000 / kWaveSampleRate;
// A device that returns no buffer for this long while some are queued has stalled, at close too.
constexpr std::uint32_t kStallLimitMs = 12000;
// At close the queued audio gets this long beyond its own length to play out.
constexpr std::uint32_t kDrainMarginMs = 3000;
// An output that has returned no buffer this long after its opening does not play: it accepted
// the stream (a suspended sink, a stopped server's plugin) and plays nothing.
constexpr std::uint32_t kStartLimitMs = 5000;
// A device that has returned this much more audio than the clock has let it play does not
// play what it is given.
constexpr std::uint32_t kAheadLimitMs = kRingMs + 3000;
// The span over which returned audio is held against the clock; short enough that a card
// whose clock is a little fast never gets near the limit.
constexpr std::uint32_t kPaceSpanMs = 10000;

extern HWAVEOUT WaveOut;                       // null while no device is open
extern std::atomic<std::int32_t> QueuedBuffers;  // written and not yet reported played, 0..8
extern std::int32_t WriteSlot;                 // buffer and header of the next write, 0..7
extern std::int16_t WaveBuffers[kWaveBufferCount][kWaveBufferBytes / 2];
extern WAVEHDR WaveHeaders[kWaveBufferCount];
extern std::int16_t Accum[kAccumSamples];      // the generator writes here
extern std::int32_t AccumCount;

// No buffer queued, the next write into the first slot, no refill message waiting.
void ResetWaveOut();
// Opens the device Tty_Params names and prepares its buffers; failures are shown to the
// operator and leave WaveOut null. True when the device is open and ready for PrimeWaveOut.
bool OpenWaveOut();
// Queues eight buffers of silence on the device OpenWaveOut opened: the first writes. PTT is
// keyed once the first of them has come back (the output plays); the buffer it freed is then
// refilled with kLeadInSamples of silence before any tone.
void PrimeWaveOut();
// Waits for the queued buffers to play and returns the device, still open, for ReleaseWaveOut
// (null when none was open); refills do nothing from now on. The wait ends early once a
// termination signal has come, and, told as a stall, when no buffer has come back for
// kStallLimitMs or the queued audio has had kDrainMarginMs more than its length.
HWAVEOUT DrainWaveOut();
// Closes a device DrainWaveOut returned; nothing for null. Closing may take as long as the
// device needs to let go (a virtual device finishes writing its file), and no longer than a
// device that does not answer is waited for. A write that failed while the device drained is
// told here.
void ReleaseWaveOut(HWAVEOUT device);
// Drains, then closes the device.
void CloseWaveOut();
// Gives up a device that does not play (kStartLimitMs), has stalled or does not keep pace with
// the clock: PTT is released, the device is closed without waiting for its queue, WaveOut
// becomes null and the operator is told which output did what. Called by the window's timer.
void WatchWaveOut();
void WaveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
// Keys PTT once the output has played its first buffer (see PrimeWaveOut), then the pump,
// unless it is already running (a message box inside it runs a nested message loop).
void RefillAudio();
// The handler of WM_TX_REFILL. The callback posts the message only when none is waiting, so
// that a device which returns buffers as fast as they are written cannot flood the queue.
void HandleRefillMessage();
// Generates and queues blocks while fewer than eight buffers are queued, at most eight in one
// call.
void PumpSamples();
// Writes one block of 8192 or 16384 samples from Accum; false when the write failed.
bool FlushSamples();
// Spreads n mono samples in place into the layout of `channel` (0 mono, 1 left, 2 right);
// returns the number of 16-bit values now in the buffer.
int ExpandChannels(std::int16_t* buffer, int n, int channel);
