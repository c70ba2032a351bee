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

// A file opened for reading an image, or for adding pages to one (fmOpenReadWrite):
// EFOpenError as for any file stream, and also when the file is larger than
// kMaxImageStreamBytes.
class TImageFileStream : public TFileStream {
 public:
  explicit TImageFileStream(const std::string& FileName, WORD Mode = fmOpenRead | fmShareDenyWrite);
};
