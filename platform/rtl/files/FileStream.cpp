/*
 * Implements the stream straight over a descriptor with no buffer of its own, so the kernel's file
 * offset is the position that reads, writes and seeks share. Opening, reading and resizing raise
 * on failure, while Write and Seek report it by their result and leave errno for TSafeFileStream
 * to pick up.
 */
#include "platform/rtl/files/FileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/files/LoadableFile.h"

namespace {
std::string Reason() { return std::strerror(errno); }
}  // namespace

TFileStream::TFileStream(const std::string& FileName, WORD Mode) : name_(FileName) {
  // Compared whole and first: 0xFF00 & 0x0003 is 0, which the code below would take for reading
  // only.
  if (Mode == fmCreate) {
    fd_ = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason());
    return;
  }
  // Drops the share flags: 0x0022 & 0x0003 gives 2, fmOpenReadWrite.
  constexpr WORD kAccessBits = 0x0003;
  if ((Mode & kAccessBits) == fmOpenReadWrite) {
    fd_ = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + Reason());
    return;
  }
  TLoadableFile file = OpenLoadableFile(FileName);
  if (file.fd < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + file.problem);
  fd_ = file.fd;
}

TFileStream::~TFileStream() { ::close(fd_); }

std::int32_t TFileStream::Read(void* Buffer, std::int32_t Count) {
  // Readers take a short count for the file's end: the bytes before a damaged spot must not
  // pass for the whole rest of the file, so the read goes on until the end or an error.
  auto* at = static_cast<char*>(Buffer);
  std::int32_t done = 0;
  while (done < Count) {
    const ssize_t n = ::read(fd_, at + done, static_cast<std::size_t>(Count - done));
    if (n == 0) break;
    if (n > 0) {
      done += static_cast<std::int32_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    // Taken before the message is built, since its allocations may change errno.
    const std::string reason = Reason();
    throw EReadError("Cannot read file \"" + name_ + "\". " + reason);
  }
  return done;
}

std::int32_t TFileStream::Write(const void* Buffer, std::int32_t Count) {
  // A negative count would become a huge size_t.
  if (Count <= 0) return 0;
  // One call only, which may take fewer bytes; TSafeFileStream::Write loops over the rest.
  const ssize_t n = ::write(fd_, Buffer, static_cast<std::size_t>(Count));
  return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int64_t TFileStream::Seek(std::int64_t Offset, WORD Origin) {
  const int whence = Origin == soFromCurrent ? SEEK_CUR : Origin == soFromEnd ? SEEK_END : SEEK_SET;
  return ::lseek(fd_, Offset, whence);
}

void TFileStream::SetSize(std::int64_t NewSize) {
  if (NewSize < 0 || ::ftruncate(fd_, NewSize) != 0)
    throw EWriteError("Cannot set the file's size. " + Reason());
}
