// Transmissions from the buttons and from the UTC schedule, end to end: the main window's
// timer on a virtual clock, the virtual WAV device and the logging serial port or the
// simulated parallel ports.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "app/PttKeying.h"
#include "platform/svc/SimulatedPorts.h"
#include "tests/app/TransmissionCheck.h"
#include "tests/app/WaveOutFixture.h"

namespace {

struct KeyingEvent {
  std::int64_t utcMs;
  std::string change;  // "COM1 RTS on"
};

// 2026-12-12 00:00:00 UTC, and hours, minutes and seconds after it.
constexpr std::int64_t kDay = 1797033600000;
constexpr std::int64_t At(int h, int m, double s) { return kDay + (h * 3600 + m * 60) * 1000LL + std::int64_t(s * 1000); }

class TransmitTest : public WaveOutTest {
 protected:
  void SetUp() override {
    WaveOutTest::SetUp();
    SimulatedPortSpace().Reset({0x378});
    clock_->Advance(At(9, 0, 0) - clock_->UtcMs());
  }

  TRxForm* Activate() {
    TRxForm* form = CreateAndActivate();
    boxes_.clear();
    return form;
  }

  std::vector<KeyingEvent> SerialLog() const {
    std::ifstream in(dir_ / "serial.log");
    std::vector<KeyingEvent> events;
    for (std::string line; std::getline(in, line);) {
      int h = 0, mi = 0, s = 0, ms = 0;
      EXPECT_EQ(std::sscanf(line.c_str(), "2026-12-12T%d:%d:%d.%dZ", &h, &mi, &s, &ms), 4) << line;
      events.push_back({kDay + ((h * 60 + mi) * 60 + s) * 1000LL + ms, line.substr(line.find(' ') + 1)});
    }
    return events;
  }

  void RunUntil(const std::function<bool()>& done, int limitMs) {
    for (int t = 0; t < limitMs && !done(); t += 10) Step();
  }
  std::int64_t Utc() const { return clock_->UtcMs(); }
};

TEST_F(TransmitTest, StartThirtySecondsStopWithIdentification) {
  clock_->Advance(At(10, 0, 0) - clock_->UtcMs());
  TRxForm* form = Activate();
  Tty_Params.UseCwId = 1;
  SetPttConfig(1, 1, 2, 0, 0);  // PTT on RTS of COM1

  form->SendButton->Click();
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Transmission...");
  EXPECT_FALSE(form->SendButton->Enabled());
  EXPECT_TRUE(form->StopBtn->Enabled());
  EXPECT_EQ(Tty_Params.TxState, TxIdle);  // the next tick starts it
  RunUntil([] { return Tty_Params.TxState == TxSendingTones; }, 200);
  ASSERT_EQ(Tty_Params.TxState, TxSendingTones);
  const TIfsk16Transmitter start = Transmitter;
  Run(30000);
  form->StopBtn->Click();
  EXPECT_EQ(Tty_Params.TxState, TxSendingCwId);
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Transmission stopped");
  form->StopBtn->Click();  // nothing more happens in SendingCwId
  EXPECT_EQ(Tty_Params.TxState, TxSendingCwId);
  RunUntil([] { return Tty_Params.TxState == TxIdle; }, 60000);
  ASSERT_EQ(Tty_Params.TxState, TxIdle);
  EXPECT_TRUE(boxes_.empty());

  const Recording recording = ReadRecording(Wav(), 0);
  EXPECT_GE(CheckTransmission(recording.signal, start), 30 * 12000 / 2046);
  const std::vector<KeyingEvent> log = SerialLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].change, "COM1 RTS on");
  EXPECT_EQ(log[1].change, "COM1 RTS off");
  // Keyed from the moment the first buffer had played until the last sample had: what played
  // before is the silence beyond the seven other primed buffers and the lead-in.
  const std::size_t beforeKeying =
      LeadInSamples(recording.signal) - ((kWaveBufferCount - 1) * kSilentPrimeSamples + kLeadInSamples);
  const std::int64_t played =
      static_cast<std::int64_t>(recording.signal.size() - beforeKeying) * 1000 / 48000;
  EXPECT_GE(log[1].utcMs - log[0].utcMs, played - 10);
  EXPECT_LE(log[1].utcMs - log[0].utcMs, played + 200);
}

// The window takes the message of the first completion late, as a busy machine may, by up to
// longer than the primed silence lasts: on the device's recording PTT still goes on at least a
// quarter of a second before the first tone.
class LateKeyingTest : public TransmitTest, public ::testing::WithParamInterface<int> {};

TEST_P(LateKeyingTest, StillLeavesAQuarterSecondOfSilenceBeforeTheFirstTone) {
  StartTransmission(0);
  SetPttConfig(1, 1, 2, 0, 0);  // PTT on RTS of COM1
  RxForm->Timer1->SetEnabled(false);  // the engine alone, refilled by its messages
  const std::int64_t opened = Utc();
  clock_->Advance(43 + GetParam());  // the first buffer has played; its message waits
  Run(2000);
  CloseWaveOut();
  const std::vector<KeyingEvent> log = SerialLog();
  ASSERT_FALSE(log.empty());
  ASSERT_EQ(log[0].change, "COM1 RTS on");
  const std::vector<std::int16_t> signal = ReadRecording(Wav(), 0).signal;
  const auto tone = std::find_if(signal.begin(), signal.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_NE(tone, signal.end());
  const std::int64_t toneMs = opened + (tone - signal.begin()) * 1000 / kWaveSampleRate;
  EXPECT_GE(toneMs - log[0].utcMs, 250) << "PTT went on at " << log[0].utcMs - opened << " ms";
}

INSTANTIATE_TEST_SUITE_P(MessageHeldUpMs, LateKeyingTest, ::testing::Values(0, 100, 250, 400));

TEST_F(TransmitTest, TwentyMinuteScheduleStartsAtTheSlotAndStopsAfterFiveMinutes) {
  UseDevices("null");
  clock_->Advance(At(10, 39, 59) - clock_->UtcMs());
  TRxForm* form = Activate();
  SetPttConfig(1, 1, 1, 0, 0);  // PTT on DTR
  // With the identification on, the end of the window and the end of the transmission
  // fall in different ticks, so the test sees when the tones were told to stop.
  Tty_Params.UseCwId = 1;
  form->Iperiod20->Click();
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Wait ...");
  EXPECT_FALSE(form->SendButton->Enabled());
  EXPECT_FALSE(form->StopBtn->Enabled());

  RunUntil([] { return Tty_Params.TxState == TxSendingTones; }, 5000);
  ASSERT_EQ(Tty_Params.TxState, TxSendingTones);
  EXPECT_GE(Utc(), At(10, 40, 0));
  EXPECT_LE(Utc(), At(10, 40, 1.1));
  EXPECT_FALSE(form->SendButton->Enabled());
  EXPECT_FALSE(form->StopBtn->Enabled());

  RunUntil([] { return Tty_Params.TxState != TxSendingTones; }, 6 * 60 * 1000);
  EXPECT_EQ(Tty_Params.TxState, TxSendingCwId);
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Wait...");
  EXPECT_GE(Utc(), At(10, 45, 0));
  EXPECT_LE(Utc(), At(10, 45, 1.1));
  RunUntil([] { return Tty_Params.TxState == TxIdle; }, 30000);
  const std::vector<KeyingEvent> log = SerialLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].change, "COM1 DTR on");
  EXPECT_GE(log[0].utcMs, At(10, 40, 0));
  EXPECT_LE(log[0].utcMs, At(10, 40, 1.1));
  EXPECT_EQ(log[1].change, "COM1 DTR off");
  EXPECT_GE(log[1].utcMs, At(10, 45, 0));
  // After the queued tones and the identification have played.
  EXPECT_LE(log[1].utcMs, At(10, 45, 15));
}

TEST_F(TransmitTest, FifteenMinuteScheduleInsideAWindowStartsAtOnce) {
  UseDevices("null");
  clock_->Advance(At(9, 47, 10) - clock_->UtcMs());
  TRxForm* form = Activate();
  SetPttConfig(1, 1, 2, 0, 0);  // PTT on RTS
  form->Iperiod15->Click();
  RunUntil([] { return Tty_Params.TxState == TxSendingTones; }, 2000);
  EXPECT_EQ(Tty_Params.TxState, TxSendingTones);
  EXPECT_LE(Utc(), At(9, 47, 11.1));
  // Continuous mode during a transmission hands the operator the Stop button.
  form->Iperiod0->Click();
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Transmission...");
  EXPECT_FALSE(form->SendButton->Enabled());
  EXPECT_TRUE(form->StopBtn->Enabled());
  form->Iperiod15->Click();

  RunUntil([&] { return Utc() >= At(9, 49, 59.9); }, 3 * 60 * 1000);
  EXPECT_EQ(Tty_Params.TxState, TxSendingTones);  // the last moment of the window
  RunUntil([] { return Tty_Params.TxState != TxSendingTones; }, 6 * 60 * 1000);
  // Without the identification the end of the window ends the transmission in that tick.
  EXPECT_EQ(Tty_Params.TxState, TxIdle);
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Wait...");
  const std::vector<KeyingEvent> log = SerialLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].change, "COM1 RTS off");
  // The minute is looked at about once a second, and at most eight blocks of 8192 samples
  // (1.37 s) are left to play once the tones are told to stop.
  EXPECT_GE(log[1].utcMs, At(9, 50, 0));
  EXPECT_LE(log[1].utcMs, At(9, 50, 2.5));
}

struct ParallelCase {
  const char* name;
  int type;
  std::vector<PortWrite> writes;
};

class ParallelTransmitTest : public TransmitTest, public ::testing::WithParamInterface<ParallelCase> {};

TEST_P(ParallelTransmitTest, KeyedWhileTheAudioPlays) {
  UseDevices("null");
  TRxForm* form = Activate();
  SetPttConfig(GetParam().type, 1, 2, 7, 8);
  form->SendButton->Click();
  RunUntil([] { return Tty_Params.TxState == TxSendingTones; }, 200);
  Run(50);  // keyed once the first buffer has played
  EXPECT_EQ(QueuedBuffers, 8);
  EXPECT_EQ(SimulatedPortSpace().In(0x378, 1), 0xC2u);
  Run(3000);
  form->StopBtn->Click();
  RunUntil([] { return Tty_Params.TxState == TxIdle; }, 15000);
  EXPECT_EQ(WaveOut, nullptr);
  EXPECT_EQ(SimulatedPortSpace().Writes(), GetParam().writes);
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, ParallelTransmitTest,
    ::testing::Values(ParallelCase{"DataBits", 2, {{0x378, 1, 0xC0}, {0x378, 1, 0xC2}, {0x378, 1, 0xC0}}},
                      ParallelCase{"Kestrun",
                                   3,
                                   {{0x378, 1, 0xC0}, {0x37A, 1, 13}, {0x378, 1, 0xC2}, {0x37A, 1, 9}, {0x378, 1, 0xC0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A transmission without audio would key the transmitter for nothing: it ends in the tick
// that started it without keying it, and the buttons are as after Stop.
TEST_F(TransmitTest, WithoutAnOutputTheTransmissionEndsAtOnceAndNeverKeys) {
  UseDevices("wav:" + Wav(), "open=2");
  TRxForm* form = Activate();
  Tty_Params.UseCwId = 1;
  SetPttConfig(1, 1, 2, 0, 0);
  std::vector<KeyingEvent> logAtBox;
  SetMessageBoxHook([&](const AnsiString& text, const AnsiString& caption, UINT flags) {
    boxes_.push_back({text, caption, flags});
    logAtBox = SerialLog();
    return IDOK;
  });
  form->SendButton->Click();
  Run(100);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "  Specified device identifier is out of range");
  EXPECT_EQ(boxes_[0].caption, "Brisca - Output Sound Device Open Error");
  EXPECT_EQ(Tty_Params.TxState, TxIdle);
  EXPECT_TRUE(form->SendButton->Enabled());
  EXPECT_FALSE(form->StopBtn->Enabled());
  EXPECT_EQ(form->StatusBar1->Panel(kPanelStatus).Text, "Transmission stopped");
  EXPECT_TRUE(logAtBox.empty());
  EXPECT_TRUE(SerialLog().empty());
}

struct OutputFaultCase {
  const char* name;
  const char* faults;
  const char* text;  // the box shown; <wav> stands for the WAV file's path
  const char* caption;
  std::int64_t releasedWithinMs;  // -1: the output never gets ready, and PTT is never keyed
};

[[maybe_unused]] void PrintTo(const OutputFaultCase& c, std::ostream* os) { *os << c.name; }

class TransmitOutputFaultTest : public TransmitTest, public ::testing::WithParamInterface<OutputFaultCase> {};

// A beacon runs unattended: whatever the audio output does, the transmitter is released within
// a bounded time (or never keyed, when the output never gets ready), every box opens only once
// PTT is off and holds nothing up, and the next slot is keyed again. The identification is on,
// so that nothing but the output's failure could end a transmission inside its window.
TEST_P(TransmitOutputFaultTest, PttIsReleasedAndTheNextSlotIsKeyed) {
  UseDevices("wav:" + Wav(), GetParam().faults);
  clock_->Advance(At(10, 39, 59) - clock_->UtcMs());
  TRxForm* form = Activate();
  Tty_Params.UseCwId = 1;
  SetPttConfig(1, 1, 2, 0, 0);
  std::vector<std::size_t> keyingEventsAtBox;
  SetMessageBoxHook([&](const AnsiString& text, const AnsiString& caption, UINT flags) {
    boxes_.push_back({text, caption, flags});
    keyingEventsAtBox.push_back(SerialLog().size());
    return IDOK;
  });
  form->Iperiod20->Click();
  while (Utc() < At(11, 0, 20)) {
    clock_->Advance(100);
    QCoreApplication::processEvents();
  }

  const std::vector<KeyingEvent> log = SerialLog();
  std::string text = GetParam().text;
  if (const std::size_t at = text.find("<wav>"); at != std::string::npos) text.replace(at, 5, Wav());
  if (GetParam().releasedWithinMs < 0) {
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Tty_Params.TxState, TxIdle);
    ASSERT_FALSE(boxes_.empty());
    for (const ShownBox& box : boxes_) EXPECT_EQ(box.text, text);
    return;
  }
  ASSERT_GE(log.size(), 2u);
  EXPECT_GE(log[0].utcMs, At(10, 40, 0));
  EXPECT_LE(log[0].utcMs, At(10, 40, 1.1));
  bool nextSlotKeyed = false;
  for (std::size_t i = 0; i < log.size(); i += 2) {
    EXPECT_EQ(log[i].change, "COM1 RTS on");
    ASSERT_LT(i + 1, log.size()) << "still keyed at the end";
    EXPECT_EQ(log[i + 1].change, "COM1 RTS off");
    EXPECT_LE(log[i + 1].utcMs - log[i].utcMs, GetParam().releasedWithinMs) << i;
    if (log[i].utcMs >= At(11, 0, 0) && log[i].utcMs <= At(11, 0, 1.1)) nextSlotKeyed = true;
  }
  EXPECT_TRUE(nextSlotKeyed);
  EXPECT_EQ(Tty_Params.TxState, TxIdle);
  // One box for each transmission that failed.
  EXPECT_EQ(boxes_.size(), log.size() / 2);
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    EXPECT_EQ(boxes_[i].text, text);
    EXPECT_EQ(boxes_[i].caption, GetParam().caption);
    EXPECT_EQ(keyingEventsAtBox[i] % 2, 0u) << "a box opened while PTT was on";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TransmitOutputFaultTest,
    ::testing::Values(
        OutputFaultCase{"OpenFails", "open=4", "  Specified resource is already allocated",
                        "Brisca - Output Sound Device Open Error", -1},
        OutputFaultCase{"FirstPreparationFails", "prepare=7@1", "Error in Prepare Output Header! (7)", "Error", -1},
        OutputFaultCase{"FifthPreparationFails", "prepare=7@5", "Error in Prepare Output Header! (7)", "Error", -1},
        OutputFaultCase{"FirstWriteFails", "write=1@1", "  Error in Out Write! (1) 4096", "Error", -1},
        OutputFaultCase{"FourthWriteFails", "write=1@4", "  Error in Out Write! (1) 4096", "Error", -1},
        OutputFaultCase{"NothingEverPlays", "stall", "WAV file <wav>: the output opened but does not play", "Error",
                        -1},
        OutputFaultCase{"BuffersComeBackAtOnce", "early",
                        "WAV file <wav>: the device returned audio faster than real time", "Error",
                        kAheadLimitMs + 200}),
    [](const auto& info) { return std::string(info.param.name); });

// An operator away from the screen for three minutes while the output fails every minute: the
// box that is open holds the schedule up no more than an answered one, no second box opens on
// top of it, and the failures it hid are told once when it is answered.
TEST_F(TransmitTest, RepeatedFailuresWaitForTheOpenBoxAndAreToldOnce) {
  UseDevices("wav:" + Wav(), "early");
  clock_->Advance(At(10, 39, 59) - clock_->UtcMs());
  TRxForm* form = Activate();
  SetPttConfig(1, 1, 2, 0, 0);
  int open = 0;
  int mostOpen = 0;
  std::vector<std::int64_t> opened;
  SetMessageBoxHook([&](const AnsiString& text, const AnsiString& caption, UINT flags) {
    boxes_.push_back({text, caption, flags});
    opened.push_back(Utc());
    mostOpen = std::max(mostOpen, ++open);
    // The first box waits for its answer, its own message loop running the window meanwhile.
    while (opened.size() == 1 && Utc() < At(10, 43, 30)) {
      clock_->Advance(100);
      QCoreApplication::processEvents();
    }
    --open;
    return IDOK;
  });
  form->Iperiod20->Click();
  while (Utc() < At(10, 44, 30)) {
    clock_->Advance(100);
    QCoreApplication::processEvents();
  }
  // Each minute of the window keyed and released the transmitter.
  EXPECT_EQ(SerialLog().size(), 2u * 5);
  EXPECT_EQ(mostOpen, 1);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_LE(opened[0], At(10, 40, 1.1));
  EXPECT_LE(opened[1], At(10, 43, 30.2));  // 10:41 to 10:43, told once
  EXPECT_GE(opened[2], At(10, 44, 0));     // 10:44
  for (const ShownBox& box : boxes_) {
    EXPECT_EQ(box.text, "WAV file " + Wav() + ": the device returned audio faster than real time");
  }
}

TEST_F(TransmitTest, OnlySixteenCharactersOfTheBeaconTextAreSent) {
  UseDevices("null");
  Activate();
  Tty_Params.UseCwId = 1;
  Tty_Params.BeaconText = "de XX0XXX de XX0XXX";
  ::StartTransmission();
  TIfsk16Transmitter expected = Transmitter;
  expected.ClearQueue();
  for (char c : std::string(" de XX0XXX de XX0 ")) expected.QueueMorseChar(static_cast<std::uint8_t>(c));
  ASSERT_EQ(Transmitter.QueueCount, expected.QueueCount);
  EXPECT_TRUE(std::equal(Transmitter.Queue, Transmitter.Queue + expected.QueueCount, expected.Queue));
}

struct ReconfigureCase {
  const char* name;
  std::function<TMenuItem*(TRxForm*)> item;
  int speedFactor;
  int centreHz;
};

[[maybe_unused]] void PrintTo(const ReconfigureCase& c, std::ostream* os) { *os << c.name; }

class TransmitMenuChoiceTest : public TransmitTest, public ::testing::WithParamInterface<ReconfigureCase> {};

// The identification was queued at the start; the new configuration empties the queue, so
// after Stop nothing but the tones has played: those of the old setting, then those of the
// new one from the next symbol on.
TEST_P(TransmitMenuChoiceTest, ChangesTheTonesAtTheNextSymbolAndDropsTheIdentification) {
  TRxForm* form = Activate();
  Tty_Params.UseCwId = 1;
  form->SendButton->Click();
  RunUntil([] { return Tty_Params.TxState == TxSendingTones; }, 200);
  ASSERT_EQ(Tty_Params.TxState, TxSendingTones);
  const TIfsk16Transmitter start = Transmitter;
  ASSERT_GT(start.QueueCount, 0);
  Run(2000);
  GetParam().item(form)->Click();
  EXPECT_EQ(Transmitter.QueueCount, 0);
  EXPECT_EQ(Tty_Params.SpeedX, GetParam().speedFactor);
  EXPECT_EQ(Tty_Params.TxCenterFreq, GetParam().centreHz * 1000);
  const TIfsk16Transmitter changed = Transmitter;
  Run(4000);
  form->StopBtn->Click();
  RunUntil([] { return Tty_Params.TxState == TxIdle; }, 15000);
  EXPECT_EQ(Tty_Params.TxState, TxIdle);
  EXPECT_TRUE(boxes_.empty());

  const std::vector<int> symbols = CheckTransmission(ReadRecording(Wav(), 0).signal, {start, changed});
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_GE(symbols[0], 2 * 12000 / 2046);
  EXPECT_GE(symbols[1], 1);
}

INSTANTIATE_TEST_SUITE_P(
    MenuChoices, TransmitMenuChoiceTest,
    ::testing::Values(ReconfigureCase{"Frequency", [](TRxForm* f) { return f->CF_Items[3]; }, 4, 800},
                      ReconfigureCase{"Speed", [](TRxForm* f) { return f->Speed_X1; }, 1, 1700}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransmitRequests, AtMostFourteenWait) {
  ResetTransmitControl();
  for (int i = 0; i < kMaxPendingRequests; ++i) EXPECT_EQ(AddTransmitRequest(), 0);
  EXPECT_EQ(AddTransmitRequest(), 2);
  EXPECT_EQ(TakeTransmitRequest(), 0);
  EXPECT_EQ(AddTransmitRequest(), 0);
  ResetTransmitControl();
  EXPECT_EQ(TakeTransmitRequest(), -1);
}

TEST(SendWindows, FirstFiveMinutesOfEachSlot) {
  const struct {
    int period;
    std::vector<int> slotStarts;
  } cases[] = {{15, {0, 15, 30, 45}}, {20, {0, 20, 40}}, {30, {0, 30}}, {60, {0}}, {0, {}}, {45, {}}};
  for (const auto& c : cases) {
    Tty_Params.TxPeriod = c.period;
    for (int minute = 0; minute < 60; ++minute) {
      const bool inside = std::any_of(c.slotStarts.begin(), c.slotStarts.end(),
                                      [&](int start) { return minute >= start && minute < start + 5; });
      EXPECT_EQ(InSendWindow(minute), inside ? c.period : 0) << c.period << " " << minute;
    }
  }
  Tty_Params.TxPeriod = 0;
}

}  // namespace
