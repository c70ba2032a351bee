// Writes the generator's samples for a list of symbols as raw 16-bit little-endian mono,
// for check_generator_audio.py to measure.
//
// generator_audio_dump OUT RATE BAUD SPACING CENTRE REVERSE HOLD SYMBOL...
//   HOLD: samples per symbol, overriding the length the baud rate gives; 0 keeps that length.

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/Ifsk16Transmitter.h"
#include "app/SineTable.h"
#include "app/TtyParams.h"

// fwrite copies the vector's memory as it is, so the byte order of the file is that of the host.
static_assert(std::endian::native == std::endian::little, "samples are written in host order");

namespace {

// strtod must consume the whole text: "" leaves end at text, "12x" leaves it on the x, and an
// overflow sets errno. errno is cleared first because a successful call does not reset it.
bool ParseDouble(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0;
}

bool ParseInt(const char* text, long min, long max, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && value >= min && value <= max;
}

}  // namespace

int main(int argc, char** argv) {
  double rate = 0, baud = 0, spacing = 0, centre = 0;
  long reverse = 0, hold = 0;
  // Nine counts the program name, seven parameters and at least one symbol; testing it first keeps
  // the later argv reads in range.
  if (argc < 9 || !ParseDouble(argv[2], rate) || !ParseDouble(argv[3], baud) || !ParseDouble(argv[4], spacing) ||
      !ParseDouble(argv[5], centre) || !ParseInt(argv[6], 0, 1, reverse) || !ParseInt(argv[7], 0, 2'000'000, hold)) {
    std::fprintf(stderr, "usage: %s OUT RATE BAUD SPACING CENTRE REVERSE(0|1) HOLD SYMBOL...\n", argv[0]);
    return 2;
  }
  std::vector<std::uint8_t> symbols;
  for (int i = 8; i < argc; ++i) {
    long symbol = 0;
    if (!ParseInt(argv[i], 0, 15, symbol)) {
      std::fprintf(stderr, "symbols are 0 to 15, not %s\n", argv[i]);
      return 2;
    }
    symbols.push_back(static_cast<std::uint8_t>(symbol));
  }

  Tty_Params.OutSamplingFreq = rate;
  Tty_Params.Reverse = static_cast<std::int32_t>(reverse);
  BuildSineTable();
  TIfsk16Transmitter& tx = Transmitter;
  tx.Configure(baud, spacing, centre);
  // SymbolLength is in thousandths of a sample. The largest hold, 2,000,000, gives 2,000,000,000,
  // which still fits in 32 bits. This comes after Configure so that it replaces the length from
  // the baud rate.
  if (hold > 0) tx.SymbolLength = static_cast<std::int32_t>(hold * 1000);

  std::vector<std::int16_t> samples;
  // The division drops a fraction of a sample, so the buffer gets two spare ones: a length of
  // 22050 gives 22 + 2 = 24.
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(tx.SymbolLength / 1000 + 2));
  for (const std::uint8_t symbol : symbols) {
    // The chunk is reused, so position and count start afresh and OutCount covers this symbol
    // alone.
    tx.OutPosition = chunk.data();
    tx.OutCount = 0;
    tx.Modulate(symbol);
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + tx.OutCount);
  }

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), out) == samples.size();
  // fclose stands first so that the file is closed after a short write too, and a failed flush
  // also counts as an error.
  if (std::fclose(out) != 0 || !written) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
