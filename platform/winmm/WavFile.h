#pragma once
// A PCM WAV file written as it plays: the canonical 44-byte header, then the data. The two
// sizes in the header follow every append, so a program killed part-way leaves a WAV file
// that says how much it holds.

#include <sys/types.h>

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
  // The errno of the first write that failed (a full disk, the file removed), or 0. After
  // one, nothing more is written.
  int Error() const { return error_; }

 private:
  void WriteData(const void* data, std::size_t bytes);
  void WriteSizes();
  // Writes `bytes` at the file's end, or at `offset` when it is not negative; false, with
  // Error() set, when not all of them landed.
  bool WriteAll(const void* data, std::size_t bytes, off_t offset = -1);

  int fd_ = -1;
  bool seekable_ = false;  // a pipe's header, once written, cannot be rewritten
  std::uint64_t dataBytes_ = 0;
  int error_ = 0;
};
