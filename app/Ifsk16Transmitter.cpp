#include "app/Ifsk16Transmitter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "app/MorseTable.h"
#include "app/SineTable.h"
#include "app/TtyParams.h"

TIfsk16Transmitter Transmitter;

namespace {

constexpr std::int32_t kMilliSamplesPerSample = 1000;
// The longest length in milli-samples: counting up to it in steps of 1000 cannot overflow.
constexpr std::int32_t kMaxLength = std::numeric_limits<std::int32_t>::max() - kMilliSamplesPerSample;

constexpr std::int32_t kDotUnits = 1;
constexpr std::int32_t kDashUnits = 3;
constexpr std::int32_t kLetterGapUnits = 2;
constexpr std::int32_t kWordGapUnits = 4;

// The Morse envelope is SineTable swept over half a cycle: from its trough (level 0) up to its
// crest (full level) on the rising edge, and back on the falling edge.
constexpr std::int32_t kEnvelopeTrough = 0x6000;
constexpr std::int32_t kEnvelopeCrest = 0x2000;
// The envelope's step per sample is this over the edge length: half a cycle, scaled by 1000
// because the edge length is in milli-samples.
constexpr std::int32_t kHalfCycleMilli = kSineTableSize / 2 * kMilliSamplesPerSample;
// 1/64000: the tone entry (±32000) times the envelope entry lifted to 0..64000 comes back to ±32000.
constexpr double kEnvelopeScale = 0.000015625;

// floor(x + 0.5), saturated to the int32 range; NaN gives 0.
std::int32_t RoundToInt32(double x) {
  const double rounded = std::floor(x + 0.5);
  if (std::isnan(rounded)) return 0;
  if (rounded >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (rounded <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

std::int32_t ClampLength(std::int64_t milliSamples) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(milliSamples, 0, kMaxLength));
}

// Writes next() until acc reaches length, then takes length off acc, leaving the fraction
// of a sample for the next stretch.
template <typename Next>
void Fill(std::int32_t& acc, std::int32_t length, std::int16_t*& out, Next next) {
  while (acc < length) {
    *out++ = next();
    acc += kMilliSamplesPerSample;
  }
  acc -= length;
}

// Moves the output position to `end`. The count wraps instead of overflowing when the caller
// never resets it.
void Commit(std::int16_t*& position, std::int32_t& count, std::int16_t* end) {
  count = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + static_cast<std::uint32_t>(end - position));
  position = end;
}

}  // namespace

void TIfsk16Transmitter::Configure(double baud, double spacing, double centreHz) {
  Baud = baud;
  ToneSpacing = spacing;
  const double fs = Tty_Params.OutSamplingFreq;
  SymbolLength = ClampLength(RoundToInt32(fs * 1000 / baud));
  UnitLength = ClampLength(RoundToInt32(fs * 60));
  OutPosition = nullptr;
  OutCount = 0;
  Reset();
  BuildToneTable(centreHz);
}

void TIfsk16Transmitter::Reset() {
  Phase = 0;
  TimeAcc = 0;
  ClearQueue();
}

void TIfsk16Transmitter::ClearQueue() {
  QueueCount = 0;
  QueueIn = 0;
  QueueOut = 0;
  std::fill(std::begin(Queue), std::end(Queue), std::uint8_t{0});
}

void TIfsk16Transmitter::QueueElement(std::uint8_t code) {
  if (QueueCount > kQueueLimit) return;
  Queue[QueueIn & kQueueMask] = code;
  QueueIn = ((QueueIn & kQueueMask) + 1) & kQueueMask;
  ++QueueCount;
}

void TIfsk16Transmitter::QueueMorseChar(std::uint8_t ch) {
  const std::uint8_t code = MorseTable[ch];
  if (code == 0) {
    QueueElement(kWordGap);
    return;
  }
  const int elements = static_cast<int>(std::bit_width(code)) - 1;  // bits below the marker
  for (int bit = elements - 1; bit >= 0; --bit) {
    QueueElement(((code >> bit) & 1) != 0 ? kMorseDash : kMorseDot);
  }
  QueueElement(kLetterGap);
}

std::uint8_t TIfsk16Transmitter::TakeElement() {
  const std::uint8_t code = Queue[QueueOut & kQueueMask];
  QueueOut = ((QueueOut & kQueueMask) + 1) & kQueueMask;
  if (QueueCount > 0) {
    --QueueCount;
  } else {
    QueueCount = 0;
    QueueOut = 0;
  }
  return code;
}

void TIfsk16Transmitter::BuildToneTable(double centreHz) {
  const double fs = Tty_Params.OutSamplingFreq;
  // Added up tone by tone rather than multiplied, which decides how the upper tones round.
  double f = centreHz - 8.5 * ToneSpacing;
  for (std::int32_t& increment : ToneIncrement) {
    increment = RoundToInt32(f * 32768 / fs);
    f += ToneSpacing;
  }
}

void TIfsk16Transmitter::Modulate(std::uint8_t code) {
  if (code <= 0x0F) {
    SendSymbol(code);
    return;
  }
  switch (code) {
    case kMorseDot:
      SendMorseElement(kDotUnits);
      break;
    case kMorseDash:
      SendMorseElement(kDashUnits);
      break;
    case kLetterGap:
      SendPause(kLetterGapUnits);
      break;
    case kWordGap:
      SendPause(kWordGapUnits);
      break;
    default:
      break;
  }
}

void TIfsk16Transmitter::SendSymbol(std::int32_t symbol) {
  // Each symbol moves symbol + 2 tones up (down when reversed), wrapping round the 18 tones;
  // the step of 2 or more means a tone is never repeated.
  const std::int64_t move = Tty_Params.Reverse != 0 ? -(std::int64_t{symbol} + 2) : std::int64_t{symbol} + 2;
  std::int64_t tone = (std::int64_t{ToneIndex} + move) % kToneCount;
  if (tone < 0) tone += kToneCount;
  ToneIndex = static_cast<std::int32_t>(tone);
  if (OutPosition == nullptr) return;

  // Masking the increment and the phase changes nothing for sane values and keeps the sum in range.
  const std::int32_t increment = ToneIncrement[tone] & kSinePhaseMask;
  std::int32_t phase = Phase & kSinePhaseMask;
  std::int16_t* out = OutPosition;
  Fill(TimeAcc, ClampLength(SymbolLength), out, [&] {
    phase = (phase + increment) & kSinePhaseMask;
    return SineTable[phase];
  });
  Phase = phase;
  Commit(OutPosition, OutCount, out);
}

void TIfsk16Transmitter::SendMorseElement(std::int32_t units) {
  ToneIndex = kMorseTone;
  if (OutPosition == nullptr) return;

  const std::int32_t increment = ToneIncrement[kMorseTone] & kSinePhaseMask;
  const std::int32_t ramp = UnitLength / 4;  // 15 ms edges
  std::int32_t phase = 0;
  std::int16_t* out = OutPosition;
  const auto tone = [&] {
    phase = (phase + increment) & kSinePhaseMask;
    return SineTable[phase];
  };
  const auto edge = [&](std::int32_t envelope) {
    const std::int32_t step = kHalfCycleMilli / ramp;
    Fill(TimeAcc, ramp, out, [&] {
      const std::int32_t carrier = tone();
      envelope = (envelope + step) & kSinePhaseMask;
      const std::int32_t product = carrier * (SineTable[envelope] + 32000);
      return static_cast<std::int16_t>(std::floor(product * kEnvelopeScale + 0.5));
    });
  };

  // Too short a unit to have edges keys the tone on and off hard.
  const bool hasEdges = ramp > 0;
  if (hasEdges) edge(kEnvelopeTrough);
  Fill(TimeAcc, ClampLength(std::int64_t{units} * UnitLength - (hasEdges ? ramp : 0)), out, tone);
  if (hasEdges) edge(kEnvelopeCrest);
  Fill(TimeAcc, ClampLength(std::int64_t{UnitLength} - (hasEdges ? ramp : 0)), out,
       [] { return std::int16_t{0}; });

  Phase = phase;
  Commit(OutPosition, OutCount, out);
}

void TIfsk16Transmitter::SendPause(std::int32_t units) {
  if (OutPosition == nullptr) return;
  Phase = 0;
  std::int16_t* out = OutPosition;
  Fill(TimeAcc, ClampLength(std::int64_t{units} * UnitLength), out, [] { return std::int16_t{0}; });
  Commit(OutPosition, OutCount, out);
}
