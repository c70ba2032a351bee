// The least work an hour of tone can cost: a plain table oscillator (a 32-bit phase
// accumulator indexing one sine cycle of 32768 samples) making one hour of 1700 Hz at
// 48000 Hz into a mono 16-bit WAV file, through the same writer as generate_hour. The limit
// that bench/generator_vs_table_oscillator.sh puts beside the beacon's generator.
//
// table_oscillator OUT.wav   ("-" makes the samples and discards them)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "wav_writer.h"

namespace {

constexpr int kTableBits = 15;
constexpr std::uint32_t kTableSize = 1u << kTableBits;
constexpr double kAmplitude = 32000;
constexpr double kToneHz = 1700;

void MakeHour(WavWriter& wav) {
  std::vector<std::int16_t> table(kTableSize);
  for (std::uint32_t i = 0; i < kTableSize; ++i)
    table[i] = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * i / kTableSize)));
  const auto step = static_cast<std::uint32_t>(std::llround(kToneHz / kWavRate * 4294967296.0));

  std::vector<std::int16_t> buffer(kFlushSamples);
  std::uint32_t phase = 0;
  for (std::int64_t done = 0; done < kHourSamples; done += kFlushSamples) {
    for (std::int16_t& sample : buffer) {
      sample = table[phase >> (32 - kTableBits)];
      phase += step;
    }
    wav.Write(buffer.data(), static_cast<std::size_t>(std::min<std::int64_t>(kFlushSamples, kHourSamples - done)));
  }
}

}  // namespace

int main(int argc, char** argv) { return WriteWavNamedBy(argc, argv, MakeHour); }
