#pragma once
// The DIB-section raster: a 1- or 24-bit DIB section selected into a memory device context
// of its own, so that GDI can draw into it while its rows stay directly addressable.

#include <cstdint>

#include "imaging/model/raster/BaseBitmap.h"
#include "platform/gfx/Gdi.h"

class TBitmap;

class TRKDibbitmap : public TRKBaseBitmap {
 public:
  TRKDibbitmap();
  ~TRKDibbitmap() override;
  TRKDibbitmap(const TRKDibbitmap&) = delete;
  TRKDibbitmap& operator=(const TRKDibbitmap&) = delete;

  std::int32_t GetBitCount() override { return BitCount; }
  std::int32_t GetWidth() override { return Width; }
  std::int32_t GetHeight() override { return Height; }
  std::int32_t GetRowLen() override { return RowLen; }
  // rk1g for 1 bit, rk24RGB for 24 bits, rknull otherwise.
  TRKPixelFormat GetPixelFormat() override;
  // rk1g and rk24RGB allocate 1 and 24 bits; other formats do nothing.
  void Allocate(std::int32_t Width, std::int32_t Height, TRKPixelFormat PixelFormat) override;
  // A zero side or a bit count other than 1 and 24 does nothing (the old section stays);
  // so does a section the system refuses, after the old one is freed. Returns whether a
  // section of that size exists afterwards.
  bool AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  void FreeBits();
  // Row Row from the top; null outside the raster.
  std::uint8_t* GetScanLine(std::int32_t Row) override;
  // Makes the framework bitmap pf1bit or pf24bit of the same size and pixels.
  void CopyToTBitmap(TBitmap* Bitmap);
  // From another TRKDibbitmap: the same allocation and all bits; other sources do nothing.
  void Assign(TObject* Source) override;

  // Read directly by the other components.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitCount = 0;
  std::int32_t RowLen = 0;
  HDC DC = nullptr;

 private:
  HBITMAP section_ = nullptr;
  HGDIOBJ oldObject_ = nullptr;
  BITMAPINFO info_{};
  std::uint8_t* bits_ = nullptr;
};
