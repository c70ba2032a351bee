/*
 * Checks Morse keying at three stages: the table byte for each character code, the element codes a
 * character puts in the transmitter's queue, and the audio samples rendered from those codes.
 * Expected values come from dot-and-dash strings written out here, not from the table under test.
 * The queue tests feed characters in and drain the codes again; the keying tests pass codes to the
 * modulator one at a time and compare samples, or their count, with a computed model. The keying
 * tests depend on the global Tty_Params and on the sine table, both of which must be set before
 * the transmitter is configured.
 */
#include "app/MorseTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "app/Ifsk16Transmitter.h"
#include "app/SineTable.h"
#include "app/TtyParams.h"
#include "platform/rtl/text/CodePage.h"

namespace {

using Codes = std::vector<std::uint8_t>;
constexpr std::uint8_t kDot = TIfsk16Transmitter::kMorseDot;
constexpr std::uint8_t kDash = TIfsk16Transmitter::kMorseDash;
constexpr std::uint8_t kLetterGap = TIfsk16Transmitter::kLetterGap;
constexpr std::uint8_t kWordGap = TIfsk16Transmitter::kWordGap;

// Every character with a Morse code, as dots and dashes.
std::map<std::uint8_t, std::string> MorseAlphabet() {
  std::map<std::uint8_t, std::string> alphabet;
  const std::string_view latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const char* const latinCodes[] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
                                    ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
                                    "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
  for (std::size_t i = 0; i < latin.size(); ++i) {
    alphabet[static_cast<std::uint8_t>(latin[i])] = latinCodes[i];
    // ASCII small letters lie 0x20 above the capitals, so both cases must share one code.
    alphabet[static_cast<std::uint8_t>(latin[i] + 0x20)] = latinCodes[i];
  }
  const std::string_view digits = "0123456789";
  const char* const digitCodes[] = {"-----", ".----", "..---", "...--", "....-",
                                    ".....", "-....", "--...", "---..", "----."};
  for (std::size_t i = 0; i < digits.size(); ++i) alphabet[static_cast<std::uint8_t>(digits[i])] = digitCodes[i];

  const std::string_view cyrillic = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_ansi;
  const char* const cyrillicCodes[] = {".-",   "-...", ".--",  "--.",  "-..",  ".",    "...-",  "--..",
                                       "..",   ".---", "-.-",  ".-..", "--",   "-.",   "---",   ".--.",
                                       ".-.",  "...",  "-",    "..-",  "..-.", "....", "-.-.",  "---.",
                                       "----", "--.-", "-..-", "-.--", "-..-", "..-..", "..--", ".-.-"};
  for (std::size_t i = 0; i < cyrillic.size(); ++i) {
    // The literal holds one byte per letter, so position i matches cyrillicCodes[i]. Ч is at
    // position 23 and has byte 0xD7; adding 0x20 gives ч at 0xF7.
    const auto capital = static_cast<std::uint8_t>(cyrillic[i]);
    alphabet[capital] = cyrillicCodes[i];
    alphabet[static_cast<std::uint8_t>(capital + 0x20)] = cyrillicCodes[i];
  }

  const std::pair<std::uint8_t, const char*> signs[] = {
      {'"', ".-..-."},  {'#', "......."}, {0x7F, "......."}, {'$', "...-.-"}, {'&', "-...-.-"}, {'\'', ".----."},
      {'(', "-.--."},   {')', "-.--.-"},  {'[', "-.--.-"},   {']', "-.--.-"}, {'{', "-.--.-"},  {'}', "-.--.-"},
      {'+', ".-.-."},   {'<', ".-.-."},   {',', "--..--"},   {'\\', "--..--"}, {'|', "--..--"}, {'-', "-....-"},
      {'.', ".-.-.-"},  {'/', "-..-."},   {':', "---..."},   {';', "-.-.-."}, {'=', "-...-"},   {'>', ".-..."},
      {'?', "..--.."},  {'@', "-.-.-"},   {'^', "----.-"},   {'~', "----.-"}, {0x82, "."},       {0x84, "."},
  };
  for (const auto& [code, elements] : signs) alphabet[code] = elements;
  return alphabet;
}

// Reads a table byte back as dots and dashes: the highest set bit is the marker.
std::string Decode(std::uint8_t byte) {
  // For 0x05 (binary 101) the marker is bit 2 and the bits below it, 0 then 1, read as ".-". A
  // zero byte takes the marker to -1 and gives an empty string, as does 0x01, whose marker has
  // nothing below it.
  int marker = 7;
  while (marker >= 0 && ((byte >> marker) & 1) == 0) --marker;
  std::string elements;
  for (int bit = marker - 1; bit >= 0; --bit) elements += ((byte >> bit) & 1) != 0 ? '-' : '.';
  return elements;
}

Codes Elements(std::string_view dotsAndDashes) {
  Codes codes;
  for (const char c : dotsAndDashes) codes.push_back(c == '-' ? kDash : kDot);
  // A single gap closes the whole character. Nothing is queued between elements, because the audio
  // of each dot or dash already ends in its own silence.
  codes.push_back(kLetterGap);
  return codes;
}

// Empties the queue; the loop ends only because TakeElement lowers QueueCount.
Codes Drain(TIfsk16Transmitter& tx) {
  Codes codes;
  while (tx.QueueCount > 0) codes.push_back(tx.TakeElement());
  return codes;
}

TEST(MorseTableTest, HoldsExactlyTheMorseAlphabet) {
  const std::map<std::uint8_t, std::string> alphabet = MorseAlphabet();
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    const auto found = alphabet.find(static_cast<std::uint8_t>(code));
    if (found == alphabet.end()) {
      // Compares the raw byte, since Decode would give an empty string for 0x01 as well as for 0.
      EXPECT_EQ(MorseTable[code], 0) << "code 0x" << std::hex << code;
    } else {
      EXPECT_EQ(Decode(MorseTable[code]), found->second) << "code 0x" << std::hex << code;
    }
  }
}

// Pins literal bytes, so that a mistake in Decode can't hide one in the table. '&' is "-...-.-":
// marker 1, then 1000101, which makes 0xC5. Seven elements fill the byte, with the marker in bit
// 7.
TEST(MorseTableTest, StoresAMarkerBitAboveTheElements) {
  const std::pair<std::uint8_t, std::uint8_t> landmarks[] = {
      {'E', 0x02}, {'T', 0x03}, {'A', 0x05}, {'5', 0x20}, {'#', 0x80}, {0x7F, 0x80}, {'&', 0xC5}, {'0', 0x3F},
  };
  for (const auto& [code, byte] : landmarks) EXPECT_EQ(MorseTable[code], byte) << "code 0x" << std::hex << int{code};
}

TEST(MorseQueueTest, QueuesElementsAndALetterGapOrAWordGap) {
  struct Case {
    std::uint8_t ch;
    Codes codes;
  };
  const Case cases[] = {
      {'E', {kDot, kLetterGap}},
      {'e', {kDot, kLetterGap}},
      {'0', {kDash, kDash, kDash, kDash, kDash, kLetterGap}},
      {'&', Elements("-...-.-")},
      {'#', Elements(".......")},
      {0xD7, Elements("---.")},  // Ч
      {0xF7, Elements("---.")},  // ч
      {0x82, {kDot, kLetterGap}},
      {' ', {kWordGap}},
      {'!', {kWordGap}},
      {0x00, {kWordGap}},
      {0xA8, {kWordGap}},  // Ё
  };
  for (const Case& c : cases) {
    // A new transmitter for each case keeps codes left by one character out of the next
    // comparison.
    TIfsk16Transmitter tx;
    tx.QueueMorseChar(c.ch);
    EXPECT_EQ(Drain(tx), c.codes) << "character 0x" << std::hex << int{c.ch};
  }
}

TEST(MorseQueueTest, IdentificationIsFramedByWordGaps) {
  TIfsk16Transmitter tx;
  for (const char c : std::string_view(" de XX0XXX ")) tx.QueueMorseChar(static_cast<std::uint8_t>(c));

  // Each blank becomes its own word gap and does not replace the letter gap before it: after "e"
  // the queue holds a letter gap and then a word gap.
  Codes expected{kWordGap};
  for (const char* letter : {"-..", "."}) {
    const Codes codes = Elements(letter);
    expected.insert(expected.end(), codes.begin(), codes.end());
  }
  expected.push_back(kWordGap);
  for (const char* letter : {"-..-", "-..-", "-----", "-..-", "-..-", "-..-"}) {
    const Codes codes = Elements(letter);
    expected.insert(expected.end(), codes.begin(), codes.end());
  }
  expected.push_back(kWordGap);
  EXPECT_EQ(Drain(tx), expected);
}

class MorseKeyingTest : public ::testing::Test {
protected:
  void SetUp() override {
    Tty_Params = TTtyParams{};
    BuildSineTable();
    tx.Configure(12000.0 / 2046, 11.71875, 1700);
  }
  void TearDown() override { Tty_Params = TTtyParams{}; }

  std::vector<std::int16_t> Render(const Codes& codes) {
    std::vector<std::int16_t> samples;
    // UnitLength counts thousandths of a sample. The longest codes last four units, so 2880000
    // gives 11520 samples, and the 8 spare ones leave room for a carried fraction.
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(4 * std::int64_t{tx.UnitLength} / 1000 + 8));
    for (const std::uint8_t code : codes) {
      // Each code is written from the front of the chunk, and only OutCount samples are copied, so
      // the remains of a longer code never reach the result. Phase and TimeAcc are left alone and
      // carry over from code to code.
      tx.OutPosition = chunk.data();
      tx.OutCount = 0;
      tx.Modulate(code);
      samples.insert(samples.end(), chunk.begin(), chunk.begin() + tx.OutCount);
    }
    return samples;
  }

  TIfsk16Transmitter tx;
};

// At 48000 Hz a unit is 2880 samples and an edge 720.
TEST_F(MorseKeyingTest, ElementsLastWholeUnitsAndEndInOneUnitOfSilence) {
  struct Case {
    std::uint8_t code;
    std::size_t samples;
    std::size_t keyed;  // samples from the start of the rising edge to the end of the falling one
  };
  // A dot takes two units: 2880 samples up to the start of its fall, then 720 of falling edge,
  // 3600 in all, and silence up to 5760. A dash holds two units longer: 3 × 2880 + 720 = 9360.
  const Case cases[] = {
      {kDot, 5760, 3600},
      {kDash, 11520, 9360},
      {kLetterGap, 5760, 0},
      {kWordGap, 11520, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{c.code});
    const std::vector<std::int16_t> samples = Render({c.code});
    ASSERT_EQ(samples.size(), c.samples);
    for (std::size_t n = c.keyed; n < samples.size(); ++n) ASSERT_EQ(samples[n], 0) << "sample " << n;
    if (c.keyed > 0) {
      EXPECT_EQ(tx.ToneIndex, TIfsk16Transmitter::kMorseTone);
    }
    EXPECT_EQ(tx.TimeAcc, 0);
  }
}

// The keyed tone against a continuous model: the Morse tone at full level, its first and last
// 720 samples shaped by a raised cosine. The envelope moves 22/32768 of a cycle a sample, the
// whole steps of half a cycle spread over 720 samples. The edge samples are also checked
// exactly: tone entry times (envelope entry + 32000), scaled by 1/64000 in double and rounded.
TEST_F(MorseKeyingTest, DotRisesAndFallsAlongARaisedCosine) {
  const std::vector<std::int16_t> samples = Render({kDot});
  ASSERT_EQ(samples.size(), 5760u);
  const int increment = tx.ToneIncrement[TIfsk16Transmitter::kMorseTone];
  const double toneStep = 2 * std::numbers::pi * increment / 32768;
  const double envelopeStep = 2 * std::numbers::pi * 22 / 32768;
  for (int n = 0; n < 3600; ++n) {
    SCOPED_TRACE(testing::Message() << "sample " << n);
    const int k = n + 1;  // the tone's phase starts at 0 and steps before every sample
    const int tone = SineTable[k * increment % 32768];
    if (n < 720 || n >= 2880) {
      const bool rising = n < 720;
      // Falling steps count from 1 at sample 2880, as rising ones do from 1 at sample 0.
      const int steps = rising ? k : n - 2879;
      const double envelope = rising ? 0.5 - 0.5 * std::cos(steps * envelopeStep)
                                     : 0.5 + 0.5 * std::cos(steps * envelopeStep);
      ASSERT_NEAR(samples[n], 32000 * std::sin(k * toneStep) * envelope, 2.0);
      // 0x6000 is three quarters of the 32768-step cycle, where the sine is lowest, so the lifted
      // value starts near 0. 0x2000 is one quarter, the peak, so it starts near 64000. An edge
      // covers 720 × 22 = 15840 steps of the half cycle's 16384.
      const int lifted = SineTable[((rising ? 0x6000 : 0x2000) + steps * 22) % 32768] + 32000;
      // floor(x + 0.5) sends halves upward, also below zero: -2.5 becomes -2, where std::round
      // would give -3.
      ASSERT_EQ(samples[n], std::floor(tone * lifted * 0.000015625 + 0.5));
    } else {
      ASSERT_NEAR(samples[n], 32000 * std::sin(k * toneStep), 1.0);
      ASSERT_EQ(samples[n], tone);
    }
  }
  EXPECT_LE(std::abs(samples[0]), 1);
}

TEST_F(MorseKeyingTest, EveryElementStartsItsToneAtPhaseZero) {
  const std::vector<std::int16_t> alone = Render({kDot});
  // A stray phase and another code in between would shift the second dot if its tone did not
  // restart from zero.
  tx.Phase = 12345;
  Render({3});
  EXPECT_EQ(Render({kDot}), alone);
  const std::vector<std::int16_t> dash = Render({kDash});
  // Dot and dash agree only over the first 2880 samples; after that the dot falls while the dash
  // holds.
  EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + 2880, dash.begin()));
}

// 48000.3 Hz makes a unit 2880.018 samples; the fractions must add up over the whole text.
TEST_F(MorseKeyingTest, IdentificationLastsExactlyItsUnits) {
  Tty_Params.OutSamplingFreq = 48000.3;
  // SetUp has already configured the transmitter at the default rate, so the new one takes effect
  // only by configuring again.
  tx.Configure(12000.0 / 2046, 11.71875, 1700);
  ASSERT_EQ(tx.UnitLength, 2880018);
  for (const char c : std::string_view(" de XX0XXX ")) tx.QueueMorseChar(static_cast<std::uint8_t>(c));
  const Codes codes = Drain(tx);
  std::int64_t units = 0;
  // Dots and letter gaps last two units, dashes and word gaps four. An X with its gap is 4 + 2 + 2
  // + 4 + 2 = 14.
  for (const std::uint8_t code : codes) units += code == kDot || code == kLetterGap ? 2 : 4;
  ASSERT_EQ(units, 118);
  const std::vector<std::int16_t> samples = Render(codes);
  EXPECT_EQ(samples.size(), 339843u);  // 118 × 2880.018 = 339842.124 samples
  // The total is rounded up to a whole sample and TimeAcc keeps the excess in thousandths:
  // 339843000 - 339842124 = 876. Rounding each of the 40 codes up by itself would give 339880
  // samples.
  EXPECT_EQ(tx.TimeAcc, 876);
}

}  // namespace
