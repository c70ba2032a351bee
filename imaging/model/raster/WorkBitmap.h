#pragma once
// A scratch raster of any bit depth on the heap, for filters and resamplers: rows stored
// bottom-up, content undefined after allocation. The accessors do not look at BitCount;
// callers allocate the depth that matches the accessor they use.

#include <cstdint>
#include <memory>

#include "imaging/model/support/RGB.h"
#include "platform/rtl/objects/Classes.h"

class TRKWorkBitmap : public TObject {
 public:
  // Allocates when Width and Height are above 0.
  TRKWorkBitmap(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  TRKWorkBitmap(const TRKWorkBitmap&) = delete;
  TRKWorkBitmap& operator=(const TRKWorkBitmap&) = delete;

  // Keeps the bits when all three values are the current ones. A size whose bits cannot
  // be allocated raises EOutOfMemory and leaves the raster empty; a side of 0 or less
  // leaves it without bits.
  void AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  void FreeBits();

  std::uint8_t* GetScanline(std::int32_t Row);
  std::uint8_t* GetPByte(std::int32_t Row, std::int32_t Col) { return GetScanline(Row) + Col; }
  TRGB* GetPRGB(std::int32_t Row, std::int32_t Col) { return reinterpret_cast<TRGB*>(GetScanline(Row) + Col * 3); }
  float* GetPSingle(std::int32_t Row, std::int32_t Col) { return reinterpret_cast<float*>(GetScanline(Row) + Col * 4); }
  std::int32_t* GetPInteger(std::int32_t Row, std::int32_t Col) {
    return reinterpret_cast<std::int32_t*>(GetScanline(Row) + Col * 4);
  }
  double* GetPDouble(std::int32_t Row, std::int32_t Col) {
    return reinterpret_cast<double*>(GetScanline(Row) + Col * 8);
  }
  // Sets or clears bit Col of the row, most significant bit first.
  void SetBit(std::int32_t Row, std::int32_t Col, bool Value);

  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitCount = 0;
  std::int32_t RowLen = 0;

 private:
  std::unique_ptr<std::uint8_t[]> bits_;
};
