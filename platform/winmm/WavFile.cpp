#include "platform/winmm/WavFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::uint32_t kHeaderBytes = 44;
constexpr off_t kRiffSizeAt = 4;
constexpr off_t kDataSizeAt = 40;

void PutLe(unsigned char* at, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

WavFileWriter::~WavFileWriter() { Close(); }

bool WavFileWriter::Open(const std::string& path, const WAVEFORMATEX& format) {
  Close();
  fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  unsigned char header[kHeaderBytes] = {};
  std::memcpy(header, "RIFF", 4);
  PutLe(header + kRiffSizeAt, kHeaderBytes - 8, 4);  // no data yet
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLe(header + 16, 16, 4);
  PutLe(header + 20, format.wFormatTag, 2);
  PutLe(header + 22, format.nChannels, 2);
  PutLe(header + 24, format.nSamplesPerSec, 4);
  PutLe(header + 28, format.nAvgBytesPerSec, 4);
  PutLe(header + 32, format.nBlockAlign, 2);
  PutLe(header + 34, format.wBitsPerSample, 2);
  std::memcpy(header + 36, "data", 4);
  dataBytes_ = 0;
  error_ = 0;
  seekable_ = lseek(fd_, 0, SEEK_CUR) >= 0;
  if (!WriteAll(header, sizeof header)) {
    errno = error_;
    Close();
    return false;
  }
  return true;
}

void WavFileWriter::Append(const void* data, std::size_t bytes) {
  if (fd_ < 0 || error_ != 0) return;
  WriteData(data, bytes);
  WriteSizes();
}

void WavFileWriter::AppendSilence(std::uint64_t bytes) {
  if (fd_ < 0 || error_ != 0 || bytes == 0) return;
  static const char kZeros[4096] = {};
  while (bytes > 0 && error_ == 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, sizeof kZeros));
    WriteData(kZeros, chunk);
    bytes -= chunk;
  }
  WriteSizes();
}

void WavFileWriter::Close() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

bool WavFileWriter::WriteAll(const void* data, std::size_t bytes, off_t offset) {
  const char* at = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t written =
        offset < 0 ? write(fd_, at + done, bytes - done) : pwrite(fd_, at + done, bytes - done, offset);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
    if (offset >= 0) offset += written;
  }
  return true;
}

// Counts only what landed, so that the header never claims bytes the file does not hold. A
// file whose folder was removed takes writes and keeps them nowhere: that fails too.
void WavFileWriter::WriteData(const void* data, std::size_t bytes) {
  if (!WriteAll(data, bytes)) return;
  dataBytes_ += bytes;
  struct stat status {};
  if (fstat(fd_, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 0) error_ = ENOENT;
}

// After the data, not before: a reader at any moment finds no more than the file holds.
void WavFileWriter::WriteSizes() {
  if (!seekable_ || error_ != 0) return;
  // The RIFF sizes are 32-bit: a longer recording keeps its data and says 4 GiB.
  const std::uint32_t data = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu - kHeaderBytes));
  unsigned char size[4];
  PutLe(size, data + kHeaderBytes - 8, 4);
  WriteAll(size, sizeof size, kRiffSizeAt);
  PutLe(size, data, 4);
  WriteAll(size, sizeof size, kDataSizeAt);
}
