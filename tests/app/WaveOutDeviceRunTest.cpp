// A whole transmission through a device that runs by itself, on the real clock at its own
// speed: ALSA's file plugin records the same bytes as the virtual WAV device. The bytes do not
// depend on timing; only the time the test takes does.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <filesystem>

#include "tests/app/TransmissionCheck.h"
#include "tests/app/WaveOutFixture.h"
#include "tests/platform/winmm/AlsaTestConfig.h"
#include "tests/support/FileBytes.h"

namespace {

// Lets the window work until the clock has run `ms` further or `done` holds; a virtual clock
// is advanced in steps of 10 ms.
template <class Done>
void RunFor(std::int64_t ms, Done done) {
  Clock& clock = CurrentClock();
  auto* virtualClock = dynamic_cast<VirtualClock*>(&clock);
  const std::int64_t end = clock.TickMs() + ms;
  while (clock.TickMs() < end && !done()) {
    if (virtualClock) {
      virtualClock->Advance(10);
      QCoreApplication::processEvents();
    } else {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
  }
}

class DeviceRunTest : public WaveOutTest {
 protected:
  // A transmission that does not depend on timing: 40 tone symbols queued before the
  // identification, all played in the identification state.
  void PlayQueuedTransmission(int channel) {
    Transmitter.ToneIndex = 0;  // the tones of a transmission continue from the last one sent
    StartTransmission(channel, false);
    // Refilled by the engine's messages alone, so that no timer tick ends the transmission.
    RxForm->Timer1->SetEnabled(false);
    Transmitter.ClearQueue();
    for (int i = 0; i < 40; ++i) Transmitter.QueueElement(1);
    for (char c : std::string(" de XX0XXX ")) Transmitter.QueueMorseChar(static_cast<std::uint8_t>(c));
    Tty_Params.TxState = TxSendingCwId;
    RunFor(600000, [] { return Tty_Params.TxState == TxCwIdDone; });
    ASSERT_EQ(Tty_Params.TxState, TxCwIdDone);
    CloseWaveOut();
  }
};

TEST_F(DeviceRunTest, AlsaRecordsTheSameBytesAsTheVirtualWavDevice) {
  CreateAndActivate();
  for (int channel : {0, 2}) {
    // The virtual device, on the test's virtual clock.
    UseDevices("wav:" + Wav());
    PlayQueuedTransmission(channel);
    const std::string virtualBytes = ReadFile(Wav());

    // ALSA's default device of the test configuration. Its null device takes frames as fast
    // as they come, so the transmission plays in moments; the platform clock runs in real
    // time so that the engine's waits for completions from the device are real waits.
    AlsaTestConfig alsa(dir_ / "alsa");
    UseDevices("alsa");
    auto virtualClock = SetCurrentClock(std::make_unique<ScaledClock>(0, 1.0));
    PlayQueuedTransmission(channel);
    SetCurrentClock(std::move(virtualClock));
    const std::string alsaBytes = ReadFile(alsa.Record().string());
    EXPECT_GT(virtualBytes.size(), 44u + 40 * 8184 * 2);
    const auto differ = std::mismatch(alsaBytes.begin(), alsaBytes.end(), virtualBytes.begin(), virtualBytes.end());
    EXPECT_TRUE(alsaBytes == virtualBytes) << "channel " << channel << ": " << alsaBytes.size() << " bytes from ALSA, "
                                           << virtualBytes.size() << " from the virtual device, first difference at byte "
                                           << (differ.first - alsaBytes.begin());
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
