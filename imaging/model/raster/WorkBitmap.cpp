/*
 * Keeps one heap block of rows that AllocateBits sizes, FreeBits drops, and SetBit and the other
 * accessors reach through GetScanline.
 */
#include "imaging/model/raster/WorkBitmap.h"

#include <cstdint>
#include <new>

#include "platform/gfx/Dib.h"
#include "platform/rtl/core/OutOfMemory.h"

TRKWorkBitmap::TRKWorkBitmap(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  if (Width > 0 && Height > 0) AllocateBits(Width, Height, BitCount);
}

void TRKWorkBitmap::AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  if (Width == this->Width && Height == this->Height && BitCount == this->BitCount) return;
  // The old block goes before the new one is requested, so the two never take memory together and
  // a throw below leaves the fields at 0.
  FreeBits();
  if (Width <= 0 || Height <= 0 || BitCount <= 0) return;
  const std::int32_t rowLen = AddressableRowLength(Width, Height, BitCount);
  if (rowLen == 0) throw EOutOfMemory();
  bits_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(std::int64_t{rowLen} * Height)]);
  if (!bits_) throw EOutOfMemory();
  this->Width = Width;
  this->Height = Height;
  this->BitCount = BitCount;
  RowLen = rowLen;
}

void TRKWorkBitmap::FreeBits() {
  bits_.reset();
  Width = Height = BitCount = RowLen = 0;
}

std::uint8_t* TRKWorkBitmap::GetScanline(std::int32_t Row) {
  // Row 0 lies last in memory: with Height 4 it starts at 3 * RowLen, and row 3 starts at 0.
  return bits_.get() + static_cast<std::int64_t>(Height - 1 - Row) * RowLen;
}

void TRKWorkBitmap::SetBit(std::int32_t Row, std::int32_t Col, bool Value) {
  std::uint8_t& byte = GetScanline(Row)[Col / 8];
  // Col 10 lands in byte 1 with mask 0x80 >> 2 = 0x20.
  const auto bit = static_cast<std::uint8_t>(0x80 >> (Col % 8));
  byte = static_cast<std::uint8_t>(Value ? byte | bit : byte & ~bit);
}
