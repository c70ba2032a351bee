// Generates one hour of 1.46 Bd beacon tones at 48000 Hz followed by the Morse
// identification " de XX0XXX ", and writes it as a mono 16-bit 48 kHz WAV file.
//
// generate_hour OUT.wav   ("-" makes the samples and discards them)

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/Ifsk16Transmitter.h"
#include "app/SineTable.h"
#include "app/TtyParams.h"
#include "wav_writer.h"

namespace {

void MakeHour(WavWriter& wav) {
  Tty_Params.OutSamplingFreq = kWavRate;
  BuildSineTable();
  TIfsk16Transmitter& tx = Transmitter;
  tx.Configure(12000.0 / 8195, 2 * 1.46484375, 1700);

  // Room for a full flush batch plus the longest single element.
  const std::int64_t longest = std::max<std::int64_t>(tx.SymbolLength, 4 * std::int64_t{tx.UnitLength}) / 1000 + 8;
  std::vector<std::int16_t> buffer(kFlushSamples + static_cast<std::size_t>(longest));
  tx.OutPosition = buffer.data();
  tx.OutCount = 0;

  const auto pump = [&] {
    while (tx.QueueCount > 0) {
      tx.Modulate(tx.TakeElement());
      if (static_cast<std::size_t>(tx.OutCount) >= kFlushSamples) {
        wav.Write(buffer.data(), static_cast<std::size_t>(tx.OutCount));
        tx.OutPosition = buffer.data();
        tx.OutCount = 0;
      }
    }
  };

  std::uint32_t random = 0x1700u;  // xorshift: symbols that look like data
  while (static_cast<std::int64_t>(wav.Samples()) + tx.OutCount < kHourSamples) {
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    tx.QueueElement(static_cast<std::uint8_t>(random & 0x0F));
    pump();
  }
  for (const char c : std::string_view(" de XX0XXX ")) tx.QueueMorseChar(static_cast<std::uint8_t>(c));
  pump();
  wav.Write(buffer.data(), static_cast<std::size_t>(tx.OutCount));
}

}  // namespace

int main(int argc, char** argv) { return WriteWavNamedBy(argc, argv, MakeHour); }
