#pragma once
// A growable byte buffer that reallocates in steps of BlockSize bytes.

#include <cstdint>
#include <memory>

#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/objects/Streams.h"

class TRKByteArray : public TObject {
 public:
  static constexpr std::int32_t BlockSize = 8192;

  TRKByteArray();

  std::int32_t Size() const { return size_; }
  std::int32_t Capacity() const { return capacity_; }
  std::uint8_t* Data() { return data_.get(); }
  const std::uint8_t* Data() const { return data_.get(); }

  // Growing past Capacity, or shrinking below Capacity - BlockSize, reallocates to
  // NewSize + BlockSize; otherwise the buffer stays.
  void SetSize(std::int32_t NewSize);
  void AddByte(std::uint8_t Value);
  void Clear();
  // Appends up to Count bytes read from Stream; returns how many it got.
  std::int32_t AppendFromStream(TStream& Stream, std::int32_t Count);

 private:
  void Reallocate(std::int32_t NewCapacity);

  std::int32_t size_ = 0;
  std::int32_t capacity_ = 0;
  std::unique_ptr<std::uint8_t[]> data_;
};
