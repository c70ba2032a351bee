#pragma once
// The beacon's sample generator: 16-tone incremental frequency-shift keying with continuous
// phase, and Morse keying of the middle tone for the identification.
//
// Lengths are kept in milli-samples (1000 per output sample): TimeAcc carries the fraction
// left over from each element into the next, so lengths at any sampling rate never drift.
// Phases index SineTable (0..32767 is one cycle).

#include <cstdint>

class TIfsk16Transmitter {
public:
  static constexpr std::int32_t kToneCount = 18;
  static constexpr std::int32_t kMorseTone = 9;  // the tone keyed for Morse
  static constexpr std::int32_t kQueueSize = 4096;
  static constexpr std::int32_t kQueueMask = 0xFFF;
  static constexpr std::int32_t kQueueLimit = 4092;  // above this many waiting, new elements are dropped

  // Queue codes besides the symbols 0x00..0x0F.
  static constexpr std::uint8_t kMorseDot = 0x50;
  static constexpr std::uint8_t kMorseDash = 0x51;
  static constexpr std::uint8_t kLetterGap = 0x52;
  static constexpr std::uint8_t kWordGap = 0x53;

  std::int32_t SymbolLength = 220500;  // milli-samples per symbol
  std::int32_t Phase = 0;              // 0..32767
  std::int32_t TimeAcc = 0;            // milli-samples
  std::int32_t UnitLength = 2880000;   // one 60 ms Morse unit, milli-samples
  std::int32_t ToneIndex = 0;          // 0..17, the tone last sent
  double Baud = 0;
  double ToneSpacing = 0;                  // hertz
  std::int32_t ToneIncrement[kToneCount]{};  // phase step per sample, lowest tone first
  std::int16_t* OutPosition = nullptr;     // where the next sample goes; null = make no samples
  std::int32_t OutCount = 0;               // samples written
  std::uint8_t Queue[kQueueSize]{};
  std::int32_t QueueIn = 0;
  std::int32_t QueueOut = 0;
  std::int32_t QueueCount = 0;  // at most kQueueLimit + 1

  // Reads the sampling rate from Tty_Params now. Keeps ToneIndex; clears the output, the
  // queue, Phase and TimeAcc.
  void Configure(double baud, double spacing, double centreHz);
  void Reset();
  void ClearQueue();

  void QueueElement(std::uint8_t code);
  // Queues the character's dots and dashes and a letter gap, or a lone word gap when the
  // character has no Morse code.
  void QueueMorseChar(std::uint8_t ch);
  // The oldest queued code. Only meaningful while QueueCount > 0: on an empty queue it returns
  // whatever byte is under the read index and rewinds the read index to 0.
  std::uint8_t TakeElement();

  // Tones from centreHz - 8.5 spacings upwards, at the rate in Tty_Params.
  void BuildToneTable(double centreHz);

  // Writes the samples of one queued code; codes other than symbols and Morse elements are ignored.
  void Modulate(std::uint8_t code);
  void SendSymbol(std::int32_t symbol);
  void SendMorseElement(std::int32_t units);  // 1 = dot, 3 = dash; one unit of silence follows
  void SendPause(std::int32_t units);
};

extern TIfsk16Transmitter Transmitter;
