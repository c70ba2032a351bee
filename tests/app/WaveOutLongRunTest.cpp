// Ten minutes of tones on the test's virtual clock, refilled by the engine's messages and the
// window's timer: a device that ran dry would put silence into the recording, so a recording
// that holds every tone symbol back to back proves the engine kept it fed. The test steps the
// clock itself, so the result does not depend on how quickly the machine runs the threads.

#include <gtest/gtest.h>

#include "tests/app/TransmissionCheck.h"
#include "tests/app/WaveOutFixture.h"

namespace {

constexpr int kTenMinutesMs = 10 * 60 * 1000;
// Samples of one tone symbol at 5.86 Bd (the rate StartTransmission configures) at 12 kHz.
constexpr int kSymbolSamplesAt12kHz = 2046;

TEST_F(WaveOutTest, TenMinutesOfTonesNeverRunDry) {
  CreateAndActivate();
  // The window's first painting is done before the transmission starts, as it is long before
  // anyone presses Start.
  Run(3000);
  const TIfsk16Transmitter start = StartTransmission(0, false);
  Run(kTenMinutesMs);
  Tty_Params.TxState = TxSendingCwId;
  // The window's timer ends the transmission once the identification is done.
  for (int i = 0; i < 60000 && Tty_Params.TxState != TxIdle; ++i) Step();
  ASSERT_EQ(Tty_Params.TxState, TxIdle);
  const int symbols = CheckTransmission(ReadRecording(Wav(), 0).signal, start);
  EXPECT_GE(symbols, kTenMinutesMs * 12 / kSymbolSamplesAt12kHz);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
