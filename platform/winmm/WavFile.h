#pragma once
// A PCM WAV file written as it plays: the canonical 44-byte header, then the data. The two
// sizes in the header follow every append, so a program killed part-way leaves a WAV file
// that says how much it holds.

#include <cstdint>
#include <string>

#include "platform/winmm/Mmsystem.h"

class WavFileWriter {
 public:
  WavFileWriter() = default;
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;
  ~WavFileWriter();

  // False, with errno set, when the file cannot be created.
  bool Open(const std::string& path, const WAVEFORMATEX& format);
  void Append(const void* data, std::size_t bytes);
  void AppendSilence(std::uint64_t bytes);
  void Close();

 private:
  void WriteData(const void* data, std::size_t bytes);
  void WriteSizes();

  int fd_ = -1;
  std::uint64_t dataBytes_ = 0;
};
