#pragma once
// The framework's stream over a file, with 64-bit positions and sizes. Opened for reading
// only, it takes regular files alone (see LoadableFile.h); created or opened for writing, it
// takes whatever the path names, devices and FIFOs too.
// Share modes are accepted for the callers' sake but not enforced: Linux has no mandatory
// file locks.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/rtl/objects/Streams.h"

constexpr WORD fmOpenRead = 0x0000;
constexpr WORD fmOpenReadWrite = 0x0002;
constexpr WORD fmShareDenyWrite = 0x0020;
// Creates the file, or truncates it when it exists, and opens it for reading and writing.
constexpr WORD fmCreate = 0xFF00;

class EFCreateError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class TFileStream : public TStream {
 public:
  // fmCreate, or fmOpenRead or fmOpenReadWrite with any share flags. Raises EFCreateError
  // (fmCreate) or EFOpenError when the file cannot be had, with the path and the reason.
  TFileStream(const std::string& FileName, WORD Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Returns fewer bytes than asked only at the file's end. Raises EReadError with the path
  // and the reason when the system fails the read, also after it gave some of the bytes.
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int64_t Seek(std::int64_t Offset, WORD Origin) override;
  // Cuts or extends (with zeros) a file opened for writing; the position stays.
  void SetSize(std::int64_t NewSize) override;

 protected:
  // Takes over a descriptor opened elsewhere for the file FileName; the destructor closes it.
  TFileStream(int Handle, std::string FileName) : fd_(Handle), name_(std::move(FileName)) {}
  int Handle() const { return fd_; }

 private:
  int fd_ = -1;
  std::string name_;  // for errors
};
