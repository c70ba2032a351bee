#pragma once
// The framework's stream classes: an abstract byte stream with a position, and a stream
// over a growable block of memory. Positions and sizes are 64-bit, so that a file of any
// size tells its true size and a reader can refuse what it cannot address; the byte counts
// of one read or write stay 32-bit, as the stream forms that travel through them are.

#include <cstdint>
#include <vector>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/objects/Classes.h"

// Seek origins; Seek takes a plain WORD so that an unknown origin can reach a stream.
constexpr WORD soFromBeginning = 0;
constexpr WORD soFromCurrent = 1;
constexpr WORD soFromEnd = 2;

// A position moved by an offset; past the 64-bit range it stays at the range's end.
std::int64_t StreamPositionAdd(std::int64_t position, std::int64_t offset);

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
  virtual std::int64_t Seek(std::int64_t Offset, WORD Origin) = 0;
  // The base class keeps its size as it is.
  virtual void SetSize(std::int64_t /*NewSize*/) {}

  std::int64_t Position() { return Seek(0, soFromCurrent); }
  void SetPosition(std::int64_t value) { Seek(value, soFromBeginning); }
  std::int64_t Size();

  // Raise EReadError / EWriteError when fewer than Count bytes move.
  void ReadBuffer(void* Buffer, std::int32_t Count);
  void WriteBuffer(const void* Buffer, std::int32_t Count);
  // Copies Count bytes from the current position of Source (the whole of Source when
  // Count is 0, refused with EReadError when that is more than a 32-bit count); returns the
  // count copied.
  std::int32_t CopyFrom(TStream& Source, std::int32_t Count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  // Takes the bytes over without copying them, at position 0. More than a 32-bit size
  // raises EWriteError.
  explicit TMemoryStream(std::vector<std::uint8_t> Bytes);
  std::int32_t Read(void* Buffer, std::int32_t Count) override;
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  std::int64_t Seek(std::int64_t Offset, WORD Origin) override;
  // Bytes added by growing are zero; a position past the new end moves to the end. A size
  // past 32 bits raises EWriteError.
  void SetSize(std::int64_t NewSize) override;

  void* Memory() { return data_.data(); }
  const void* Memory() const { return data_.data(); }
  void Clear();
  // Replaces the contents by the whole of Stream and moves to the start; a Stream larger
  // than a 32-bit size raises EReadError and changes nothing.
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream);

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t position_ = 0;
};
