#pragma once
// The framework's stream classes: an abstract byte stream with a position, and a stream
// over a growable block of memory. Offsets and sizes are 32-bit, as the stream forms that
// travel through them are.

#include <cstdint>
#include <vector>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/objects/Classes.h"

// Seek origins; Seek takes a plain WORD so that an unknown origin can reach a stream.
constexpr WORD soFromBeginning = 0;
constexpr WORD soFromCurrent = 1;
constexpr WORD soFromEnd = 2;

// Stream positions wrap around as 32-bit integers do.
inline std::int32_t StreamPositionAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

class TStream : public TObject {
 public:
  // Both return the number of bytes moved, which may be less than Count.
  virtual std::int32_t Read(void* Buffer, std::int32_t Count) = 0;
  virtual std::int32_t Write(const void* Buffer, std::int32_t Count) = 0;
  // Returns the new position.
  virtual std::int32_t Seek(std::int32_t Offset, WORD Origin) = 0;
  // The base class keeps its size as it is.
  virtual void SetSize(std::int32_t /*NewSize*/) {}

  std::int32_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(std::int32_t value) { Seek(value, soFromBeginning); }
  std::int32_t Size();

  // Raise EReadError / EWriteError when fewer than Count bytes move.
  void ReadBuffer(void* Buffer, std::int32_t Count);
  void WriteBuffer(const void* Buffer, std::int32_t Count);
  // Copies Count bytes from the current position of Source (the whole of Source when
  // Count is 0); returns the count copied.
  std::int32_t CopyFrom(TStream& Source, std::int32_t Count);
};

class TMemoryStream : public TStream {
 public:
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int32_t Seek(std::int32_t Offset, WORD Origin) override;
  // Bytes added by growing are zero; a position past the new end moves to the end.
  void SetSize(std::int32_t NewSize) override;

  void* Memory() { return data_.data(); }
  const void* Memory() const { return data_.data(); }
  void Clear();
  // Replaces the contents by the whole of Stream and moves to the start.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

 private:
  std::vector<std::uint8_t> data_;
  std::int32_t position_ = 0;
};
