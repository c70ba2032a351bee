#pragma once
// A mono 16-bit 48 kHz WAV file written as samples come, its sizes filled in at the end.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "WAV samples are written in host order");

inline constexpr std::uint32_t kWavRate = 48000;
inline constexpr std::int64_t kHourSamples = std::int64_t{kWavRate} * 3600;
// Samples made between two writes.
inline constexpr std::size_t kFlushSamples = 1 << 16;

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
    put32(24, kWavRate);
    put32(28, kWavRate * 2);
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

// The main of a program that writes one WAV file named by its only argument ("-" makes the
// samples and discards them): runs make(writer) and returns the exit code.
template <typename F>
int WriteWavNamedBy(int argc, char** argv, F&& make) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT.wav|-\n", argv[0]);
    return 2;
  }
  std::FILE* file = nullptr;
  if (std::strcmp(argv[1], "-") != 0 && (file = std::fopen(argv[1], "wb")) == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  WavWriter wav(file);
  make(wav);
  if (!wav.Finish()) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
