// Generates one hour of 1.46 Bd beacon tones at 48000 Hz followed by the Morse
// identification " de XX0XXX ", and writes it as a mono 16-bit 48 kHz WAV file.
//
// generate_hour OUT.wav   ("-" makes the samples and discards them)

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/Ifsk16Transmitter.h"
#include "app/SineTable.h"
#include "app/TtyParams.h"

static_assert(std::endian::native == std::endian::little, "WAV samples are written in host order");

namespace {

constexpr std::uint32_t kRate = 48000;
constexpr std::int64_t kHourSamples = std::int64_t{kRate} * 3600;
constexpr std::size_t kFlushSamples = 1 << 16;

class WavWriter {
public:
  // A null file discards everything.
  explicit WavWriter(std::FILE* file) : file_(file) { ok_ = WriteHeader(0); }

  void Write(const std::int16_t* samples, std::size_t count) {
    total_ += count;
    if (file_ != nullptr && ok_) ok_ = std::fwrite(samples, sizeof(std::int16_t), count, file_) == count;
  }

  bool Finish() {
    if (file_ == nullptr) return true;
    if (ok_) ok_ = std::fseek(file_, 0, SEEK_SET) == 0 && WriteHeader(total_ * sizeof(std::int16_t));
    return std::fclose(file_) == 0 && ok_;
  }

  std::uint64_t Samples() const { return total_; }

private:
  bool WriteHeader(std::uint64_t dataBytes) {
    if (file_ == nullptr) return true;
    unsigned char header[44];
    const auto put32 = [&](int at, std::uint32_t v) {
      for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    const auto put16 = [&](int at, std::uint16_t v) {
      header[at] = static_cast<unsigned char>(v);
      header[at + 1] = static_cast<unsigned char>(v >> 8);
    };
    const auto data = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
    std::memcpy(header, "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, kRate);
    put32(28, kRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(header + 36, "data", 4);
    put32(40, data);
    return std::fwrite(header, 1, sizeof header, file_) == sizeof header;
  }

  std::FILE* file_;
  std::uint64_t total_ = 0;
  bool ok_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.wav|-\n", argv[0]);
    return 2;
  }
  std::FILE* file = nullptr;
  if (std::string_view(argv[1]) != "-") {
    file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
      std::perror(argv[1]);
      return 1;
    }
  }
  WavWriter wav(file);

  Tty_Params.OutSamplingFreq = kRate;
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

  if (!wav.Finish()) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
