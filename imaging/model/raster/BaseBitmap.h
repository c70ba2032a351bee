#pragma once
// The abstract raster: what every worker that accepts any raster class may call.
// Rows are numbered from the top; how they lie in storage is each class's own business.

#include <cstdint>

#include "imaging/model/raster/PixelFormat.h"
#include "platform/rtl/objects/Classes.h"

class TRKBaseBitmap : public TObject {
 public:
  // The first byte of row Row (0 is the top row).
  virtual std::uint8_t* GetScanLine(std::int32_t Row) = 0;
  virtual std::int32_t GetBitCount() = 0;
  virtual std::int32_t GetHeight() = 0;
  virtual std::int32_t GetWidth() = 0;
  virtual TRKPixelFormat GetPixelFormat() = 0;
  virtual std::int32_t GetRowLen() = 0;
  virtual void Allocate(std::int32_t Width, std::int32_t Height, TRKPixelFormat PixelFormat) = 0;
  virtual void Assign(TObject* Source) = 0;
};
