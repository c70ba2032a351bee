#pragma once
// A PCM WAV file written as it plays: the canonical 44-byte header, then the data; the two
// sizes in the header are filled in when the file is closed.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/winmm/Mmsystem.h"

class WavFileWriter {
 public:
  WavFileWriter() = default;
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;
  ~WavFileWriter();

  // False when the file cannot be created.
  bool Open(const std::string& path, const WAVEFORMATEX& format);
  void Append(const void* data, std::size_t bytes);
  void AppendSilence(std::uint64_t bytes);
  void Close();

 private:
  std::FILE* file_ = nullptr;
  std::uint64_t dataBytes_ = 0;
};
