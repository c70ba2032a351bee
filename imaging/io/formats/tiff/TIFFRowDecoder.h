#pragma once
// Decompresses the rows of one strip or tile (of one plane) one after the other.

#include <cstdint>
#include <vector>

#include "imaging/io/formats/tiff/TIFFPage.h"

// Zero bytes after the data of an LZW strip: the host's decompressor is not told where the
// strip ends, and a decompressor that stops when its code table is full (as the library's
// own does) cannot read past this tail.
constexpr std::int32_t kLZWStripTail = 8192;

class TTIFFRowDecoder {
 public:
  // Data: the strip's bytes (with the LZW tail for LZW). Width: pixels of a row.
  TTIFFRowDecoder(const TTIFFVars& v, std::vector<std::uint8_t> Data, std::int32_t Width, std::int32_t RowBytes);
  ~TTIFFRowDecoder();
  TTIFFRowDecoder(const TTIFFRowDecoder&) = delete;
  TTIFFRowDecoder& operator=(const TTIFFRowDecoder&) = delete;

  // The next row into Row (RowBytes bytes; fax rows give white as 1). False when the data
  // ended before the row or the row cannot be decoded.
  bool Next(std::uint8_t* Row);

 private:
  bool NextPackBits(std::uint8_t* Row);

  const TTIFFVars& v_;
  std::vector<std::uint8_t> data_;
  std::int32_t length_;  // without the LZW tail
  std::int32_t width_;
  std::int32_t rowBytes_;
  std::int64_t pos_ = 0;  // bytes, or bits for Group 3 and 4
  std::vector<std::uint8_t> reference_;
  void* lzwState_ = nullptr;
};
