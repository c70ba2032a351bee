#pragma once
// Decompresses the rows of one strip or tile (of one plane) one after the other.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/io/codecs/ccitt/CCITTDecode.h"
#include "imaging/io/formats/tiff/TIFFPage.h"

// Bytes after the data of an LZW strip: the host's decompressor is not told where the strip
// ends, and a decompressor that stops when its code table is full (as the library's own
// does) cannot read past this tail. All its bits set, a code read wholly from the tail names
// an entry the table does not have yet (the code width grows one code early; only at the
// longest width may one such code still be taken, the last before the table is full), so a
// strip whose data end before its rows fails there instead of decoding the tail as pixels.
// A code that the data's end cuts in two is completed by the tail, though: a row whose codes
// the library's own decompressor read past the data's end fails. A host's decompressor
// cannot tell how far it read, so its strip is decoded a second time over a tail of clear
// bits, and a row that comes out otherwise was made of bits the file does not hold.
constexpr std::int32_t kLZWStripTail = 8192;
constexpr std::uint8_t kLZWStripTailByte = 0xFF;
constexpr std::uint8_t kLZWCheckTailByte = 0x00;
// Bytes after the data of a fax strip, so that a row whose codes run past the data's end
// reads on into them instead of stopping at the end as if the row ended there.
constexpr std::int32_t kFaxStripTail = 8;

// Bytes of a strip, left uninitialised when the vector grows: the stream's read fills them.
template <typename T>
struct TUninitialisedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = TUninitialisedAllocator<U>;
  };
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0)
      ::new (static_cast<void*>(p)) U;
    else
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using TStripBytes = std::vector<std::uint8_t, TUninitialisedAllocator<std::uint8_t>>;

class TTIFFRowDecoder {
 public:
  // Data: the strip's bytes. Width: pixels of a row.
  TTIFFRowDecoder(const TTIFFVars& v, TStripBytes Data, std::int32_t Width, std::int32_t RowBytes);
  ~TTIFFRowDecoder();
  TTIFFRowDecoder(const TTIFFRowDecoder&) = delete;
  TTIFFRowDecoder& operator=(const TTIFFRowDecoder&) = delete;

  // The next row of RowBytes bytes (fax rows give white as 1): decoded into Scratch, or in
  // place in the strip when it is stored whole there. Null when the data ended before the
  // row was whole or the row cannot be decoded.
  const std::uint8_t* Next(std::uint8_t* Scratch);

 private:
  // Compressed rows into Row; false when there is none.
  bool Decode(std::uint8_t* Row);
  bool DecodePackBits(std::uint8_t* Row);
  bool DecodeFax(std::uint8_t* Row);
  bool DecodeLZW(std::uint8_t* Row);
  // Whether Row, just decoded, was made of the strip's data alone.
  bool LZWRowWithinData(const std::uint8_t* Row);
  bool OwnLZW() const;

  const TTIFFVars& v_;
  TStripBytes data_;
  std::int32_t length_;  // without the tail
  std::int32_t width_;
  std::int32_t rowBytes_;
  std::int64_t pos_ = 0;  // bytes, or bits for Group 3 and 4
  TCCITTReference reference_;
  void* lzwState_ = nullptr;
  // For a host's LZW decompressor, the strip over the tail of clear bits and its place.
  TStripBytes lzwCheck_;
  void* lzwCheckState_ = nullptr;
};
