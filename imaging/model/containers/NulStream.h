#pragma once
// A stream that stores nothing and counts: after a writer has finished, Size is the number
// of bytes it produced, also when it sought back to patch earlier bytes.

#include "platform/rtl/objects/Streams.h"

class TNulStream : public TStream {
 public:
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int64_t Seek(std::int64_t Offset, WORD Origin) override;

 private:
  void Advance(std::int64_t NewPosition);

  std::int64_t position_ = 0;
  std::int64_t size_ = 0;
};
