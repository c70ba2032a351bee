#pragma once
// Wave output with the meanings of the Win32 waveOut* functions: devices numbered from 0 (or
// WAVE_MAPPER for the default one), headers prepared once and written in order, and a callback
// function that receives WOM_DONE for each buffer once it has been played, on a driver thread
// of the device's own (never the caller's thread).
//
// The devices come from the environment (read at every waveOutGetNumDevs, waveOutGetDevCapsA
// and waveOutOpen):
//   PLATFORM_WAVEOUT         alsa (default): the ALSA PCM devices, the default one first
//                            wav:<path>[,<path>...]: one device per path, each writing what it
//                              plays into that WAV file at the pace of the platform clock
//                            null[:<count>]: <count> devices (default 1) that play into nothing
//                              at the pace of the platform clock
//   PLATFORM_WAVEOUT_FAULTS  faults of the wav and null devices (tests), a fault list (see
//                            PlatformSettings.h) of these entries; a malformed list, or a
//                            code of 0, leaves no devices:
//                            open=<code>           waveOutOpen returns <code>
//                            prepare=<code>[@<n>]  the n-th waveOutPrepareHeader (default the
//                                                  first) of an opening returns <code>
//                            write=<code>[@<n>]    the same for waveOutWrite
//                            stall                 buffers are accepted but never played
//                            early                 each written buffer is returned done (WOM_DONE
//                                                  delivered) before waveOutWrite returns, as a
//                                                  buffer that plays out at once can be
// A device stays on the platform clock that was current when it was opened.

#include <cstdint>
#include <string>

#include "platform/rtl/core/WinTypes.h"

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr WORD WAVE_FORMAT_PCM = 1;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NODRIVER = 6;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT WAVERR_BADFORMAT = 32;
constexpr MMRESULT WAVERR_STILLPLAYING = 33;
constexpr MMRESULT WAVERR_UNPREPARED = 34;

// Callback messages.
constexpr UINT WOM_DONE = 0x3BD;

// Ways to be told of completions (waveOutOpen's last argument).
constexpr DWORD CALLBACK_NULL = 0x00000;
constexpr DWORD CALLBACK_FUNCTION = 0x30000;

// WAVEHDR flags.
constexpr DWORD WHDR_DONE = 0x01;      // played (or returned by waveOutReset)
constexpr DWORD WHDR_PREPARED = 0x02;
constexpr DWORD WHDR_INQUEUE = 0x10;   // written and not yet done

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;  // bytes
  DWORD dwBytesRecorded;
  DWORD_PTR dwUser;
  DWORD dwFlags;
  DWORD dwLoops;
  WAVEHDR* lpNext;
  DWORD_PTR reserved;
};

constexpr int MAXPNAMELEN = 32;

struct WAVEOUTCAPSA {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  char szPname[MAXPNAMELEN];  // the device's name, cut to 31 characters
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
  DWORD dwSupport;
};

// (device, message, instance given to waveOutOpen, parameter 1, parameter 2); for WOM_DONE
// parameter 1 is the WAVEHDR*. It must not call waveOut* functions.
using WaveOutProc = void (*)(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCapsA(UINT deviceId, WAVEOUTCAPSA* caps, UINT capsSize);
// The device's whole name, which waveOutGetDevCapsA cuts short ("WAV file <path>", or the ALSA
// PCM name); empty when there is no such device.
std::string WaveOutDeviceName(UINT deviceId);
// 16-bit (or 8-bit) PCM, 1 or 2 channels, 8000..192000 samples per second. When the system
// refused the device's file or the device, the failure leaves the thread's last error naming it
// and the reason (LastErrorMessage); otherwise the last error is ERROR_SUCCESS afterwards. An
// open that does not come back within two seconds fails with MMSYSERR_ERROR, the last error
// saying so; the device is let go once its open returns.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Once the device has failed (its server gone, its disk full), every written buffer comes back
// done and every later write fails with MMSYSERR_ERROR, the last error naming the device and
// the system's reason.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
// Stops playing and marks every written buffer done (each gets its WOM_DONE, delivered
// before this returns). A device failure that no write has told yet is told here, as by a
// write. A device that does not answer within two seconds is given up: its buffers are
// marked done all the same and it is let go once its driver thread returns.
MMRESULT waveOutReset(HWAVEOUT device);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveOutClose(HWAVEOUT device);
