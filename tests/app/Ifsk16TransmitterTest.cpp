#include "app/Ifsk16Transmitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "app/SineTable.h"
#include "app/TtyParams.h"

namespace {

constexpr double kFastBaud = 12000.0 / 2046;  // 5.86 Bd
constexpr double kSlowBaud = 12000.0 / 8195;  // 1.46 Bd
constexpr double kFastSpacing = 11.71875;     // 2 × 4 × 1.46484375 Hz
constexpr double kSlowSpacing = 2.9296875;    // 2 × 1 × 1.46484375 Hz

class Ifsk16TransmitterTest : public ::testing::Test {
protected:
  void SetUp() override {
    Tty_Params = TTtyParams{};
    BuildSineTable();
  }
  void TearDown() override { Tty_Params = TTtyParams{}; }

  void Configure(double rate, double baud, double spacing, double centre = 1700) {
    Tty_Params.OutSamplingFreq = rate;
    tx.Configure(baud, spacing, centre);
  }

  // The samples of one queue code, from a buffer as large as any code can fill.
  std::vector<std::int16_t> Render(std::uint8_t code) {
    const std::int64_t longest = std::max<std::int64_t>(tx.SymbolLength, 4 * std::int64_t{tx.UnitLength});
    std::vector<std::int16_t> samples(static_cast<std::size_t>(longest / 1000 + 8));
    tx.OutPosition = samples.data();
    tx.OutCount = 0;
    tx.Modulate(code);
    EXPECT_EQ(tx.OutPosition - samples.data(), tx.OutCount);
    samples.resize(static_cast<std::size_t>(tx.OutCount));
    return samples;
  }

  TIfsk16Transmitter tx;
};

TEST_F(Ifsk16TransmitterTest, SineTableIsOneCycleOfAmplitude32000) {
  EXPECT_EQ(SineTable[0], 0);
  EXPECT_EQ(SineTable[0x2000], 32000);
  EXPECT_EQ(SineTable[0x4000], 0);
  EXPECT_EQ(SineTable[0x6000], -32000);
  for (int i = 0; i < kSineTableSize; ++i) {
    const double exact = 32000 * std::sin(2 * std::numbers::pi * i / kSineTableSize);
    ASSERT_LE(std::abs(SineTable[i] - exact), 0.5 + 1e-6) << "index " << i;
  }
}

TEST_F(Ifsk16TransmitterTest, StartsWithItsDefaultLengthsAndNoOutput) {
  for (const TIfsk16Transmitter* fresh : {&tx, &Transmitter}) {
    EXPECT_EQ(fresh->SymbolLength, 220500);
    EXPECT_EQ(fresh->UnitLength, 2880000);
    EXPECT_EQ(fresh->ToneIndex, 0);
    EXPECT_EQ(fresh->OutPosition, nullptr);
    EXPECT_EQ(fresh->OutCount, 0);
    EXPECT_EQ(fresh->QueueCount, 0);
  }
}

TEST_F(Ifsk16TransmitterTest, ConfigureDerivesLengthsFromTheSamplingRate) {
  struct Case {
    double rate, baud;
    std::int32_t symbolLength, unitLength;
  };
  const Case cases[] = {
      {48000, kFastBaud, 8184000, 2880000},
      {48000, kSlowBaud, 32780000, 2880000},
      {48000.3, kFastBaud, 8184051, 2880018},  // 8184.05115 samples
      {48000.3, kSlowBaud, 32780205, 2880018},  // 32780.204875 samples
      {44100, kFastBaud, 7519050, 2646000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.baud << " Bd");
    Configure(c.rate, c.baud, kFastSpacing);
    EXPECT_EQ(tx.SymbolLength, c.symbolLength);
    EXPECT_EQ(tx.UnitLength, c.unitLength);
    EXPECT_EQ(tx.Baud, c.baud);
    EXPECT_EQ(tx.ToneSpacing, kFastSpacing);
  }
}

TEST_F(Ifsk16TransmitterTest, ToneTableSpansEightAndAHalfSpacingsEitherSideOfTheCentre) {
  struct Case {
    double rate, spacing, centre;
  };
  const Case cases[] = {{48000, kFastSpacing, 1700}, {48000, kSlowSpacing, 1700},
                        {48000.25, kFastSpacing, 1700}, {44100, kSlowSpacing, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, spacing " << c.spacing << ", centre " << c.centre);
    Configure(c.rate, kFastBaud, c.spacing, c.centre);
    for (int i = 0; i < TIfsk16Transmitter::kToneCount; ++i) {
      const double hz = c.centre + (i - 8.5) * c.spacing;
      EXPECT_EQ(tx.ToneIncrement[i], std::lround(hz * 32768 / c.rate)) << "tone " << i;
    }
  }

  Configure(48000, kFastBaud, kFastSpacing);
  EXPECT_EQ(tx.ToneIncrement[0], 1093);  // 1600.390625 Hz
  EXPECT_EQ(tx.ToneIncrement[17], 1229);  // 1799.609375 Hz
}

TEST_F(Ifsk16TransmitterTest, ConfigureKeepsTheToneButStartsAfresh) {
  Configure(48000, kFastBaud, kFastSpacing);
  std::int16_t scratch[4];
  tx.ToneIndex = 7;
  tx.Phase = 1234;
  tx.TimeAcc = 567;
  tx.OutPosition = scratch;
  tx.OutCount = 3;
  tx.QueueElement(5);
  tx.QueueElement(TIfsk16Transmitter::kMorseDash);
  tx.TakeElement();

  Configure(48000, kFastBaud, kFastSpacing, 1500);

  EXPECT_EQ(tx.ToneIndex, 7);
  EXPECT_EQ(tx.Phase, 0);
  EXPECT_EQ(tx.TimeAcc, 0);
  EXPECT_EQ(tx.OutPosition, nullptr);
  EXPECT_EQ(tx.OutCount, 0);
  EXPECT_EQ(tx.QueueCount, 0);
  EXPECT_EQ(tx.QueueIn, 0);
  EXPECT_EQ(tx.QueueOut, 0);
  EXPECT_TRUE(std::all_of(std::begin(tx.Queue), std::end(tx.Queue), [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(tx.ToneIncrement[0], std::lround(1400.390625 * 32768 / 48000));
}

TEST_F(Ifsk16TransmitterTest, EachSymbolMovesTheToneBySymbolPlusTwo) {
  struct Step {
    std::uint8_t symbol;
    std::int32_t reverse;
    std::int32_t tone;  // after the symbol
  };
  struct Case {
    std::int32_t startTone;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {0, {{1, 0, 3}, {1, 0, 6}, {1, 0, 9}}},
      {0, {{1, 1, 15}, {1, 1, 12}, {1, 1, 9}}},
      {16, {{1, 0, 1}}},
      {17, {{15, 0, 16}}},
      {1, {{15, 1, 2}}},
      {0, {{0, 0, 2}, {0, 1, 0}, {4, 1, 12}, {4, 0, 0}}},  // Reverse is read at every symbol
  };
  Configure(48000, kFastBaud, kFastSpacing);
  for (const Case& c : cases) {
    tx.ToneIndex = c.startTone;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(testing::Message() << "from " << c.startTone << ": symbol " << int{step.symbol}
                                      << (step.reverse != 0 ? " reversed" : ""));
      Tty_Params.Reverse = step.reverse;
      tx.Modulate(step.symbol);
      EXPECT_EQ(tx.ToneIndex, step.tone);
    }
  }
  // With no output set nothing but the tone moved.
  EXPECT_EQ(tx.OutCount, 0);
  EXPECT_EQ(tx.TimeAcc, 0);
  EXPECT_EQ(tx.Phase, 0);
}

TEST_F(Ifsk16TransmitterTest, SymbolLengthsCarryTheFractionOfASample) {
  Configure(48000, kFastBaud, kFastSpacing);
  tx.SymbolLength = 8184500;
  EXPECT_EQ(Render(3).size(), 8185u);
  EXPECT_EQ(tx.TimeAcc, 500);
  EXPECT_EQ(Render(3).size(), 8184u);
  EXPECT_EQ(tx.TimeAcc, 0);
}

TEST_F(Ifsk16TransmitterTest, ThousandSymbolsLastExactlyAThousandSymbolLengths) {
  struct Case {
    double baud;
    std::int64_t samples;  // 1000 symbols at 48000.3 Hz
  };
  const Case cases[] = {{kFastBaud, 8184051}, {kSlowBaud, 32780205}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baud << " Bd");
    Configure(48000.3, c.baud, kFastSpacing);
    const std::size_t shorter = static_cast<std::size_t>(tx.SymbolLength / 1000);
    std::int64_t total = 0;
    for (int i = 0; i < 1000; ++i) {
      const std::size_t length = Render(static_cast<std::uint8_t>(i % 16)).size();
      ASSERT_TRUE(length == shorter || length == shorter + 1) << "symbol " << i << ": " << length;
      total += static_cast<std::int64_t>(length);
    }
    EXPECT_EQ(total, c.samples);
    EXPECT_EQ(tx.TimeAcc, 0);
    EXPECT_NEAR(total / 1000.0, 48000.3 / c.baud, 0.001);
  }
}

TEST_F(Ifsk16TransmitterTest, PhaseRunsOnAcrossSymbols) {
  Configure(48000, kFastBaud, kFastSpacing);
  std::int32_t phase = 0;
  for (const std::uint8_t symbol : {std::uint8_t{1}, std::uint8_t{14}, std::uint8_t{0}}) {
    const std::vector<std::int16_t> samples = Render(symbol);
    const std::int32_t increment = tx.ToneIncrement[tx.ToneIndex];
    for (std::size_t n = 0; n < samples.size(); ++n) {
      phase = (phase + increment) % kSineTableSize;
      ASSERT_EQ(samples[n], SineTable[phase]) << "symbol " << int{symbol} << ", sample " << n;
    }
    EXPECT_EQ(tx.Phase, phase);
  }
}

TEST_F(Ifsk16TransmitterTest, QueueIsFirstInFirstOutAcrossTheWrap) {
  int nextIn = 0;
  int nextOut = 0;
  // Bursts of 3000 in, 3000 out carry both indexes round the 4096-byte ring several times.
  for (int burst = 0; burst < 5; ++burst) {
    for (int i = 0; i < 3000; ++i) tx.QueueElement(static_cast<std::uint8_t>(nextIn++));
    EXPECT_EQ(tx.QueueCount, 3000);
    for (int i = 0; i < 3000; ++i) {
      ASSERT_EQ(tx.TakeElement(), static_cast<std::uint8_t>(nextOut++));
      ASSERT_GE(tx.QueueOut, 0);
      ASSERT_LE(tx.QueueOut, TIfsk16Transmitter::kQueueMask);
    }
    ASSERT_GE(tx.QueueIn, 0);
    ASSERT_LE(tx.QueueIn, TIfsk16Transmitter::kQueueMask);
  }
  EXPECT_EQ(tx.QueueCount, 0);
}

TEST_F(Ifsk16TransmitterTest, FullQueueDropsNewElementsUntilOneIsTaken) {
  for (int i = 0; i < 5000; ++i) tx.QueueElement(static_cast<std::uint8_t>(i));
  EXPECT_EQ(tx.QueueCount, 4093);
  tx.QueueElement(0xEE);
  EXPECT_EQ(tx.QueueCount, 4093);

  EXPECT_EQ(tx.TakeElement(), 0);
  tx.QueueElement(0xEE);
  EXPECT_EQ(tx.QueueCount, 4093);
  for (int i = 1; i < 4093; ++i) ASSERT_EQ(tx.TakeElement(), static_cast<std::uint8_t>(i));
  EXPECT_EQ(tx.TakeElement(), 0xEE);
  EXPECT_EQ(tx.QueueCount, 0);
}

TEST_F(Ifsk16TransmitterTest, TakingFromAnEmptyQueueRewindsTheReadIndex) {
  tx.QueueElement(4);
  tx.QueueElement(9);
  tx.TakeElement();
  tx.TakeElement();
  EXPECT_EQ(tx.QueueOut, 2);

  tx.TakeElement();
  EXPECT_EQ(tx.QueueCount, 0);
  EXPECT_EQ(tx.QueueOut, 0);
}

TEST_F(Ifsk16TransmitterTest, WithoutAnOutputOnlyTheToneChanges) {
  struct Case {
    std::uint8_t code;
    std::int32_t tone;
  };
  const Case cases[] = {{0x05, 12}, {TIfsk16Transmitter::kMorseDot, 9}, {TIfsk16Transmitter::kMorseDash, 9},
                        {TIfsk16Transmitter::kLetterGap, 5}, {TIfsk16Transmitter::kWordGap, 5}};
  Configure(48000, kFastBaud, kFastSpacing);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{c.code});
    tx.ToneIndex = 5;
    tx.Phase = 321;
    tx.TimeAcc = 400;
    tx.Modulate(c.code);
    EXPECT_EQ(tx.ToneIndex, c.tone);
    EXPECT_EQ(tx.Phase, 321);
    EXPECT_EQ(tx.TimeAcc, 400);
    EXPECT_EQ(tx.OutCount, 0);
  }
}

TEST_F(Ifsk16TransmitterTest, OtherCodesChangeNothing) {
  Configure(48000, kFastBaud, kFastSpacing);
  std::vector<std::int16_t> buffer(16, 7);
  for (const std::uint8_t code : {0x10, 0x4F, 0x54, 0x80, 0xFF}) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{code});
    tx.ToneIndex = 4;
    tx.Phase = 99;
    tx.TimeAcc = 250;
    tx.OutPosition = buffer.data();
    tx.OutCount = 0;
    tx.QueueElement(3);
    const TIfsk16Transmitter before = tx;

    tx.Modulate(code);

    EXPECT_EQ(tx.ToneIndex, before.ToneIndex);
    EXPECT_EQ(tx.Phase, before.Phase);
    EXPECT_EQ(tx.TimeAcc, before.TimeAcc);
    EXPECT_EQ(tx.SymbolLength, before.SymbolLength);
    EXPECT_EQ(tx.UnitLength, before.UnitLength);
    EXPECT_EQ(tx.OutPosition, before.OutPosition);
    EXPECT_EQ(tx.OutCount, before.OutCount);
    EXPECT_EQ(tx.QueueCount, before.QueueCount);
    EXPECT_EQ(tx.QueueIn, before.QueueIn);
    EXPECT_EQ(tx.QueueOut, before.QueueOut);
    EXPECT_TRUE(std::equal(std::begin(tx.Queue), std::end(tx.Queue), std::begin(before.Queue)));
    EXPECT_TRUE(std::equal(std::begin(tx.ToneIncrement), std::end(tx.ToneIncrement), std::begin(before.ToneIncrement)));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::int16_t s) { return s == 7; }));
  }
}

// Rates and speeds the program never uses must neither crash nor run past a buffer sized for
// the longest possible element (about 2.1 million samples per stretch).
TEST_F(Ifsk16TransmitterTest, AbsurdSettingsStayBounded) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double rate, baud, spacing, centre;
  };
  const Case cases[] = {
      {0, kFastBaud, kFastSpacing, 1700},   {-48000, kFastBaud, kFastSpacing, 1700},
      {kNaN, kFastBaud, kFastSpacing, 1700}, {kInf, kFastBaud, kFastSpacing, 1700},
      {1e12, kFastBaud, kFastSpacing, 1700}, {0.05, kFastBaud, kFastSpacing, 1700},  // units too short for edges
      {48000, 0, kFastSpacing, 1700},       {48000, -3, kFastSpacing, 1700},
      {48000, kNaN, kNaN, kNaN},            {48000, 1e-300, 1e300, -1e300},
  };
  std::vector<std::int16_t> buffer(9'000'000);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.baud << " Bd, spacing " << c.spacing);
    Configure(c.rate, c.baud, c.spacing, c.centre);
    for (const std::uint8_t code : {0x00, 0x0F, 0x50, 0x51, 0x52, 0x53}) {
      tx.OutPosition = buffer.data();
      tx.OutCount = 0;
      tx.Modulate(code);
      EXPECT_LE(tx.OutCount, 4 * 2'147'484);
      EXPECT_EQ(tx.OutPosition - buffer.data(), tx.OutCount);
      EXPECT_GE(tx.TimeAcc, 0);
      EXPECT_LT(tx.TimeAcc, 1000);
      EXPECT_GE(tx.Phase, 0);
      EXPECT_LE(tx.Phase, kSinePhaseMask);
    }
  }
}

}  // namespace
