#include "platform/winmm/WavFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t kHeaderBytes = 44;

void PutLe(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

WavFileWriter::~WavFileWriter() { Close(); }

bool WavFileWriter::Open(const std::string& path, const WAVEFORMATEX& format) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  unsigned char header[kHeaderBytes] = {};
  std::memcpy(header, "RIFF", 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLe(header + 16, 16, 4);
  PutLe(header + 20, format.wFormatTag, 2);
  PutLe(header + 22, format.nChannels, 2);
  PutLe(header + 24, format.nSamplesPerSec, 4);
  PutLe(header + 28, format.nAvgBytesPerSec, 4);
  PutLe(header + 32, format.nBlockAlign, 2);
  PutLe(header + 34, format.wBitsPerSample, 2);
  std::memcpy(header + 36, "data", 4);
  std::fwrite(header, 1, sizeof header, file_);
  dataBytes_ = 0;
  return true;
}

void WavFileWriter::Append(const void* data, std::size_t bytes) {
  if (!file_) return;
  std::fwrite(data, 1, bytes, file_);
  dataBytes_ += bytes;
}

void WavFileWriter::AppendSilence(std::uint64_t bytes) {
  static const char kZeros[4096] = {};
  while (bytes > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, sizeof kZeros));
    Append(kZeros, chunk);
    bytes -= chunk;
  }
}

void WavFileWriter::Close() {
  if (!file_) return;
  // The RIFF sizes are 32-bit: a longer recording keeps its data and says 4 GiB.
  const std::uint32_t data = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu - kHeaderBytes));
  unsigned char size[4];
  PutLe(size, data + kHeaderBytes - 8, 4);
  std::fseek(file_, 4, SEEK_SET);
  std::fwrite(size, 1, 4, file_);
  PutLe(size, data, 4);
  std::fseek(file_, 40, SEEK_SET);
  std::fwrite(size, 1, 4, file_);
  std::fclose(file_);
  file_ = nullptr;
}
