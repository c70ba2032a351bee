#pragma once
// The image library reads with 32-bit offsets, as its formats and stream forms count. A
// stream it cannot address whole is refused before any reader sees it, rather than read as
// the part those offsets reach.

#include <cstdint>
#include <string>

#include "platform/rtl/files/FileStream.h"

inline constexpr std::int64_t kMaxImageStreamBytes = INT32_MAX;

// Raises EReadError when Stream is larger than kMaxImageStreamBytes.
void RefuseUnaddressableStream(TStream& Stream);

// A file opened for reading an image (read, deny write; regular files only): EFOpenError as
// for any file stream, and also when the file is larger than kMaxImageStreamBytes. Files
// are changed only through the safe save, never through a stream opened on them.
class TImageFileStream : public TFileStream {
 public:
  explicit TImageFileStream(const std::string& FileName);
};
