// CPU time of the wave-output engine per minute of audio: the interface thread (generation,
// refills, the window's message loop) and the rest of the process (the device's driver
// thread), for one transmission of 4000 tone symbols at 5.86 Bd and the identification
// (about 11.4 minutes of audio), played through
//   virtual   the virtual null device on a virtual clock advanced in 10 ms steps
//   alsa      ALSA's "null" PCM, which takes samples as fast as they come
// Usage: waveout_cpu virtual|alsa
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/Ifsk16Transmitter.h"
#include "app/RxForm.h"
#include "app/TransmitControl.h"
#include "app/TtyParams.h"
#include "app/WaveOut.h"
#include "platform/rtl/time/Clock.h"

namespace {

constexpr int kSymbols = 4000;

double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void QueueTransmission() {
  ConfigureTransmitter(4, 2, 1700);
  for (int i = 0; i < kSymbols; ++i) Transmitter.QueueElement(1);
  for (char c : std::string(" de XX0XXX ")) Transmitter.QueueMorseChar(static_cast<std::uint8_t>(c));
}

// Samples the queued transmission makes, from a copy of the generator.
double AudioMinutes() {
  TIfsk16Transmitter copy = Transmitter;
  static std::int16_t scratch[100000];
  double samples = kWaveBufferCount * kSilentPrimeSamples;
  while (copy.QueueCount > 0) {
    copy.OutPosition = scratch;
    copy.OutCount = 0;
    copy.Modulate(copy.TakeElement());
    samples += copy.OutCount;
  }
  return samples / kWaveSampleRate / 60.0;
}

// The index of the ALSA device called "null".
int AlsaNullDevice() {
  for (UINT i = 0; i < waveOutGetNumDevs(); ++i) {
    WAVEOUTCAPSA caps{};
    if (waveOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR && std::strcmp(caps.szPname, "null") == 0)
      return static_cast<int>(i);
  }
  return -2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "virtual" && mode != "alsa") {
    std::fprintf(stderr, "usage: waveout_cpu virtual|alsa\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("PLATFORM_WAVEOUT", mode == "virtual" ? "null" : "alsa", 1);
  VirtualClock* virtualClock = nullptr;
  if (mode == "virtual") {
    auto clock = std::make_unique<VirtualClock>(0);
    virtualClock = clock.get();
    SetCurrentClock(std::move(clock));
  }
  TApplication app(argc, argv);
  app.CreateForm(RxForm);

  Tty_Params.OutSoundCardNumber = mode == "alsa" ? AlsaNullDevice() : -1;
  if (Tty_Params.OutSoundCardNumber == -2) {
    std::fprintf(stderr, "ALSA has no device called null\n");
    return 1;
  }
  QueueTransmission();
  const double minutes = AudioMinutes();
  const double mainBefore = CpuSeconds(RUSAGE_THREAD);
  const double allBefore = CpuSeconds(RUSAGE_SELF);

  Tty_Params.TxState = TxSendingCwId;
  OpenWaveOut();
  if (!WaveOut) return 1;
  while (Tty_Params.TxState != TxCwIdDone) {
    if (virtualClock) virtualClock->Advance(10);
    if (virtualClock) {
      app.ProcessMessages();
    } else {
      app.HandleMessage();
    }
    RefillAudio();  // the window's timer, which does not run here
  }
  CloseWaveOut();

  const double mainCpu = CpuSeconds(RUSAGE_THREAD) - mainBefore;
  const double otherCpu = CpuSeconds(RUSAGE_SELF) - allBefore - mainCpu;
  std::printf("%-8s %.2f min of audio: interface thread %.2f ms, driver thread %.2f ms of CPU per minute of audio\n",
              mode.c_str(), minutes, 1000 * mainCpu / minutes, 1000 * otherCpu / minutes);
  return 0;
}
