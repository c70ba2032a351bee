// The wave-output engine: whole transmissions into a virtual WAV device, the opening and its
// failures, the pump's edges, the completion callback and the drain at close.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "app/AudioLimits.h"
#include "app/PttKeying.h"
#include "tests/app/TransmissionCheck.h"
#include "tests/app/WaveOutFixture.h"

namespace {

class WaveOutChannelTest : public WaveOutTest, public ::testing::WithParamInterface<int> {};

TEST_P(WaveOutChannelTest, ATransmissionPlaysExactlyTheGeneratorsSamples) {
  const int channel = GetParam();
  const TIfsk16Transmitter start = StartTransmission(channel);
  ASSERT_NE(WaveOut, nullptr);
  // The engine alone, refilled by its messages: the window's timer would also end the
  // transmission once the identification is done.
  RxForm->Timer1->SetEnabled(false);
  Run(20000);
  Tty_Params.TxState = TxSendingCwId;
  RunUntilIdentified();
  ASSERT_EQ(Tty_Params.TxState, TxCwIdDone);
  EXPECT_GT(QueuedBuffers, 0);
  const std::int64_t closing = clock_->TickMs();
  CloseWaveOut();
  EXPECT_GT(clock_->TickMs(), closing);
  EXPECT_EQ(QueuedBuffers, 0);
  EXPECT_EQ(WaveOut, nullptr);
  EXPECT_TRUE(boxes_.empty());

  const Recording recording = ReadRecording(Wav(), channel);
  EXPECT_EQ(recording.channels, channel == 0 ? 1 : 2);
  EXPECT_TRUE(recording.otherChannelSilent);
  const int symbols = CheckTransmission(recording.signal, start);
  // 20 s of tones at 5.86 Bd, and the eight buffers queued ahead of the clock.
  EXPECT_GE(symbols, 20 * 12000 / 2046);
}

INSTANTIATE_TEST_SUITE_P(MonoLeftRight, WaveOutChannelTest, ::testing::Values(0, 1, 2));

struct SlowSymbolCase {
  const char* name;
  double cardRate;               // the card's true rate, OutSamplingFreq
  std::vector<int> firstBlocks;  // samples in each of the first blocks of tones
};

[[maybe_unused]] void PrintTo(const SlowSymbolCase& c, std::ostream* os) { *os << c.name; }

class WaveOutSlowSymbolTest : public WaveOutTest, public ::testing::WithParamInterface<SlowSymbolCase> {};

// At 1.46 Bd one symbol (8195/12000 s of the card's rate) fills several blocks; they are
// written one after the other, each as large as what is left allows, before the next symbol
// is generated, and what is left below a block is carried into the next one.
TEST_P(WaveOutSlowSymbolTest, ASymbolIsWrittenInSeveralBlocks) {
  CreateAndActivate();
  struct RateScope {
    double saved = Tty_Params.OutSamplingFreq;
    ~RateScope() { Tty_Params.OutSamplingFreq = saved; }
  } rate;
  Tty_Params.OutSamplingFreq = GetParam().cardRate;
  const TIfsk16Transmitter start = StartTransmission(0, false, 1);
  ASSERT_NE(WaveOut, nullptr);
  RxForm->Timer1->SetEnabled(false);  // the engine alone, refilled by its messages

  // A step of 10 ms completes fewer than eight buffers, so the slots the write position
  // moved past are exactly the ones written in it.
  std::vector<int> blocks;
  auto step = [&] {
    const int slot = WriteSlot;
    Step();
    for (int s = slot; s != WriteSlot; s = (s + 1) % kWaveBufferCount) {
      blocks.push_back(static_cast<int>(WaveHeaders[s].dwBufferLength / 2));
    }
  };
  for (int t = 0; t < 10000; t += 10) step();
  // The first is the lead-in, written into the buffer which played before PTT went on.
  EXPECT_EQ(blocks.front(), kLeadInSamples);
  const std::vector<int> toneBlocks(blocks.begin() + 1, blocks.end());
  Tty_Params.TxState = TxSendingCwId;
  for (int i = 0; i < 100000 && Tty_Params.TxState != TxCwIdDone; ++i) step();
  ASSERT_EQ(Tty_Params.TxState, TxCwIdDone);
  CloseWaveOut();
  EXPECT_TRUE(boxes_.empty());

  const std::vector<int>& expected = GetParam().firstBlocks;
  ASSERT_GE(toneBlocks.size(), expected.size());
  EXPECT_EQ(std::vector<int>(toneBlocks.begin(), toneBlocks.begin() + expected.size()), expected);
  const Recording recording = ReadRecording(Wav(), 0);
  EXPECT_EQ(recording.signal.size(),
            kWaveBufferCount * kSilentPrimeSamples + std::accumulate(blocks.begin(), blocks.end(), std::size_t{0}));
  // 10 s of tones played at 48000 samples per second, symbols of the card's rate.
  const double symbolSamples = GetParam().cardRate * 8195 / 12000;
  EXPECT_GE(CheckTransmission(recording.signal, start), static_cast<int>(10 * kWaveSampleRate / symbolSamples));
}

INSTANTIATE_TEST_SUITE_P(
    CardRates, WaveOutSlowSymbolTest,
    ::testing::Values(
        // 32780 samples a symbol: two large blocks, and 12 samples carried on each time.
        SlowSymbolCase{"Rate48000", 48000.0, std::vector<int>(6, 16384)},
        // 40975 samples a symbol: two large blocks, then 8207 left, enough for a small one.
        SlowSymbolCase{"Rate60000", 60000.0, {16384, 16384, 8192, 16384, 16384, 8192, 16384, 16384, 8192}},
        // The largest rate the settings accept, 87808 samples a symbol: five large blocks
        // each, and a small one whenever what is left allows. A symbol on top of what is left
        // must fit the accumulation buffer (the sanitizer build checks every write into it).
        SlowSymbolCase{"RateLargestAccepted", kMaxOutSamplingFreq,
                       {16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 16384, 8192, 16384, 16384,
                        16384, 16384, 16384, 8192}}),
    [](const auto& info) { return std::string(info.param.name); });

// PTT goes on at the first completion, whose buffer then takes the lead-in's silence: seven
// silent buffers and the lead-in are ahead of the first tone. The next completion brings one
// block of tones.
TEST_F(WaveOutTest, OpeningQueuesEightSilentBuffersAndTheFirstCompletionKeysPttThenTheLeadIn) {
  StartTransmission(0);
  SetPttConfig(1, 1, 2, 0, 0);  // PTT on RTS of COM1
  EXPECT_EQ(QueuedBuffers, 8);
  EXPECT_EQ(WriteSlot, 0);
  EXPECT_EQ(AccumCount, 0);
  for (const WAVEHDR& h : WaveHeaders) EXPECT_EQ(h.dwBufferLength, 4096u);
  const auto keying = [&] {
    std::ifstream in(dir_ / "serial.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(keying(), "");
  clock_->Advance(43);  // the first 2048 samples have played
  EXPECT_EQ(QueuedBuffers, 7);
  QCoreApplication::processEvents();
  EXPECT_EQ(QueuedBuffers, 8);
  EXPECT_EQ(WriteSlot, 1);
  EXPECT_EQ(WaveHeaders[0].dwBufferLength, 2u * kLeadInSamples);
  EXPECT_TRUE(keying().ends_with(" COM1 RTS on\n")) << keying();
  clock_->Advance(43);
  QCoreApplication::processEvents();
  EXPECT_EQ(WriteSlot, 2);
  EXPECT_EQ(WaveHeaders[1].dwBufferLength, 16384u);  // one block of 8192 samples
}

TEST_F(WaveOutTest, TheTimerRefillsWhenNoMessageCame) {
  StartTransmission(2);
  clock_->Advance(99);  // two buffers played; their messages are not taken
  EXPECT_EQ(QueuedBuffers, 6);
  clock_->Advance(1);  // the 100 ms tick: PTT goes on, the first refilled with the lead-in
  EXPECT_EQ(QueuedBuffers, 8);
  EXPECT_EQ(WaveHeaders[0].dwBufferLength, 4u * kLeadInSamples);  // in stereo frames
  EXPECT_EQ(WaveHeaders[1].dwBufferLength, 32768u);  // 8192 stereo frames
  for (int i = 0; i < 16384; i += 2) ASSERT_EQ(WaveBuffers[1][i], 0) << i;
}

TEST_F(WaveOutTest, TheDeviceNumberChoosesTheDeviceAndBelowZeroTheWaveMapper) {
  UseDevices("wav:" + Wav("a.wav") + "," + Wav("b.wav") + "," + Wav("c.wav"));
  CreateAndActivate();
  for (int number : {1, -1}) {
    Tty_Params.OutSoundCardNumber = number;
    OpenWaveOut();
    ASSERT_NE(WaveOut, nullptr);
    CloseWaveOut();
  }
  EXPECT_TRUE(std::filesystem::exists(Wav("a.wav")));
  EXPECT_TRUE(std::filesystem::exists(Wav("b.wav")));
  EXPECT_FALSE(std::filesystem::exists(Wav("c.wav")));
}

TEST_F(WaveOutTest, OpenFailuresAreShownAndLeaveNoDevice) {
  struct Case {
    const char* devices;
    const char* faults;
    int deviceNumber;
    const char* text;
    const char* caption;
  };
  const char* openCaption = "Brisca - Output Sound Device Open Error";
  const Case cases[] = {
      {"null:0", "", -1, "No sound output device", "Error"},
      {"null:2", "", 2, "  Specified device identifier is out of range", openCaption},
      {"null", "open=4", -1, "  Specified resource is already allocated", openCaption},
      {"null", "open=6", -1, "  No device driver is present", openCaption},
      {"null", "open=7", -1, "  Unable to allocate or lock memory", openCaption},
      {"null", "open=32", -1, "  Attempted to open with an unsupported waveform-audio format", openCaption},
      {"null", "open=1", -1, " Unrecognized ERROR ", openCaption},
      {"null", "prepare=11@3", -1, "Error in Prepare Output Header! (11)", "Error"},
  };
  CreateAndActivate();
  for (const Case& c : cases) {
    UseDevices(c.devices, c.faults);
    Tty_Params.OutSoundCardNumber = c.deviceNumber;
    boxes_.clear();
    OpenWaveOut();
    QCoreApplication::processEvents();  // the box opens from a posted message
    EXPECT_EQ(WaveOut, nullptr) << c.text;
    ASSERT_EQ(boxes_.size(), 1u) << c.text;
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_EQ(boxes_[0].caption, c.caption);
    EXPECT_EQ(boxes_[0].flags, MB_OK);
    EXPECT_EQ(QueuedBuffers, 0);
  }
  EXPECT_FALSE(app_->Terminated());
}

// One box, naming the file and the system's reason, and nothing else on the terminal.
TEST_F(WaveOutTest, AWavFileThatCannotBeCreatedIsShownOnceWithItsReason) {
  const std::string path = (dir_ / "missing" / "out.wav").string();
  CreateAndActivate();
  UseDevices("wav:" + path);
  ::testing::internal::CaptureStderr();
  OpenWaveOut();
  QCoreApplication::processEvents();  // the box opens from a posted message
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(WaveOut, nullptr);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, path + ": No such file or directory");
  EXPECT_EQ(boxes_[0].caption, "Brisca - Output Sound Device Open Error");
}

TEST_F(WaveOutTest, APreparationFailureClosesTheDevice) {
  CreateAndActivate();
  UseDevices("wav:" + Wav(), "prepare=11@8");
  OpenWaveOut();
  QCoreApplication::processEvents();
  ASSERT_EQ(boxes_.size(), 1u);
  UseDevices("wav:" + Wav());
  OpenWaveOut();  // the file is free again
  EXPECT_NE(WaveOut, nullptr);
  EXPECT_EQ(boxes_.size(), 1u);
}

// The program goes on: the next transmission opens the device afresh.
TEST_F(WaveOutTest, AFailedWriteClosesTheDeviceAndIsShown) {
  struct Case {
    const char* faults;
    int channel;
    const char* text;
    int queued;
  };
  const Case cases[] = {
      {"write=5@3", 0, "  Error in Out Write! (5) 4096", 2},    // while priming
      {"write=11@10", 1, "  Error in Out Write! (11) 32768", 7},  // the first block of tones
  };
  CreateAndActivate();
  for (const Case& c : cases) {
    UseDevices("wav:" + Wav(), c.faults);
    StartTransmission(c.channel, false);
    Run(100);
    EXPECT_EQ(WaveOut, nullptr) << c.faults;
    ASSERT_EQ(boxes_.size(), 1u) << c.faults;
    EXPECT_EQ(boxes_[0].text, c.text);
    EXPECT_EQ(boxes_[0].caption, "Error");
    EXPECT_FALSE(app_->Terminated());
    boxes_.clear();
    // The device was closed: its file can be opened again.
    UseDevices("wav:" + Wav());
    OpenWaveOut();
    EXPECT_NE(WaveOut, nullptr);
    CloseWaveOut();
  }
}

// A buffer can play out, and its completion arrive, before waveOutWrite has returned: the
// count must still come back to 0, or the drain would wait for buffers long done.
TEST_F(WaveOutTest, ACompletionBeforeTheWriteReturnsIsCounted) {
  UseDevices("wav:" + Wav(), "early");
  StartTransmission(0);  // primes eight buffers, each back before its write returned
  EXPECT_NE(WaveOut, nullptr);
  EXPECT_EQ(QueuedBuffers, 0);
}

TEST_F(WaveOutTest, TheEndOfAnIdentificationIsPaddedToOneBlock) {
  StartTransmission(0);
  Transmitter.ClearQueue();
  Tty_Params.TxState = TxSendingCwId;
  clock_->Advance(43);
  RefillAudio();  // PTT goes on; the buffer that played is refilled with silence
  clock_->Advance(43);
  for (int i = 0; i < 3000; ++i) Accum[i] = static_cast<std::int16_t>(i + 1);
  AccumCount = 3000;
  RefillAudio();
  EXPECT_EQ(Tty_Params.TxState, TxCwIdDone);
  EXPECT_EQ(AccumCount, 0);
  EXPECT_EQ(QueuedBuffers, 8);
  EXPECT_EQ(WaveHeaders[1].dwBufferLength, 16384u);
  EXPECT_EQ(WaveBuffers[1][2999], 3000);
  EXPECT_EQ(WaveBuffers[1][3000], 0);
  EXPECT_EQ(WaveBuffers[1][8191], 0);
}

TEST_F(WaveOutTest, NothingIsGeneratedWhenStoppedOrClosing) {
  StartTransmission(0);
  clock_->Advance(43);
  for (std::int32_t state : {TxIdle, TxCwIdDone, TxStopped}) {
    Tty_Params.TxState = state;
    RefillAudio();
    EXPECT_EQ(QueuedBuffers, 7);
  }
  Tty_Params.TxState = TxSendingTones;
  Closing = 1;
  RefillAudio();
  EXPECT_EQ(QueuedBuffers, 7);
  Closing = 0;
}

// Completions that come before the window takes its message post it once: a device that
// returns buffers as fast as they are written cannot flood the queue.
TEST_F(WaveOutTest, TheCallbackCountsDownAndPostsTheRefillUnlessClosing) {
  TRxForm* form = CreateAndActivate();
  int refills = 0;
  form->SetMessageHandler(WM_TX_REFILL, [&](TMessage& m) {
    EXPECT_EQ(m.WParam, 0u);
    EXPECT_EQ(m.LParam, 0);
    ++refills;
    HandleRefillMessage();
  });
  QueuedBuffers = 1;
  WaveOutCallback(nullptr, WOM_DONE, 0, 0, 0);
  WaveOutCallback(nullptr, WOM_DONE, 0, 0, 0);  // never below 0
  WaveOutCallback(nullptr, WOM_DONE + 1, 0, 0, 0);
  EXPECT_EQ(QueuedBuffers, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(refills, 1);
  WaveOutCallback(nullptr, WOM_DONE, 0, 0, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(refills, 2);
  QueuedBuffers = 3;
  Closing = 1;
  WaveOutCallback(nullptr, WOM_DONE, 0, 0, 0);
  EXPECT_EQ(QueuedBuffers, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(refills, 2);
  Closing = 0;
  QueuedBuffers = 0;
}

// The transmission releases PTT between the two: the drain ends when the last buffer has
// played, and the device is closed afterwards, however long its closing takes.
TEST_F(WaveOutTest, TheDrainLeavesTheDeviceOpenForTheClose) {
  StartTransmission(0);
  RxForm->Timer1->SetEnabled(false);  // the window's timer would end the transmission itself
  Tty_Params.TxState = TxStopped;
  const std::int64_t start = clock_->TickMs();
  HWAVEOUT played = DrainWaveOut();
  // Eight buffers of 2048 samples, 342 ms, seen by a poll every 10 ms.
  EXPECT_GE(clock_->TickMs() - start, 342);
  EXPECT_LE(clock_->TickMs() - start, 342 + 2 * static_cast<std::int64_t>(kDrainPollMs));
  EXPECT_EQ(QueuedBuffers, 0);
  EXPECT_EQ(WaveOut, nullptr);
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 48000, 96000, 2, 16, 0};
  HWAVEOUT second = nullptr;
  EXPECT_EQ(waveOutOpen(&second, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  ReleaseWaveOut(played);
  ASSERT_EQ(waveOutOpen(&second, 0, &format, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
}

// The drain waits for the audio still queued (eight buffers of 2048 samples, 342 ms) and three
// seconds more, then gives up and says so.
TEST_F(WaveOutTest, ADeviceThatNeverPlaysIsClosedAfterTheQueuedAudioAndAMargin) {
  UseDevices("wav:" + Wav(), "stall");
  StartTransmission(0);
  Tty_Params.TxState = TxStopped;
  const std::int64_t start = clock_->TickMs();
  CloseWaveOut();
  const std::int64_t waited = clock_->TickMs() - start;
  EXPECT_GT(waited, 341 + 3000);
  EXPECT_LE(waited, 341 + 3000 + 20);
  QCoreApplication::processEvents();  // the box opens from a posted message
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "WAV file " + Wav() + ": the output opened but does not play");
  EXPECT_EQ(QueuedBuffers, 0);
  EXPECT_EQ(WriteSlot, 0);
  UseDevices("wav:" + Wav());
  OpenWaveOut();  // the stalled device was closed all the same
  EXPECT_NE(WaveOut, nullptr);
}

TEST(ExpandChannels, SpreadsMonoSamplesToOneSide) {
  struct Case {
    int channel;
    int n;
    int values;
    std::vector<std::int16_t> expected;
  };
  const Case cases[] = {
      {0, 3, 3, {1, 2, 3, 0, 0, 0}},
      {1, 3, 6, {1, 0, 2, 0, 3, 0}},
      {2, 3, 6, {0, 1, 0, 2, 0, 3}},
      {1, 0, 0, {1, 2, 3, 0, 0, 0}},
      {3, 3, 0, {1, 2, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> buffer = {1, 2, 3, 0, 0, 0};
    EXPECT_EQ(ExpandChannels(buffer.data(), c.n, c.channel), c.values) << c.channel << " " << c.n;
    EXPECT_EQ(buffer, c.expected) << c.channel << " " << c.n;
  }
}

}  // namespace
