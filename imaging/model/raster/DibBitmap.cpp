/*
 * Wraps a GDI DIB section together with the memory device context it is selected into.
 * AllocateBits creates both and FreeBits releases both; the destructor, a new allocation and an
 * Assign from an empty raster go through FreeBits. The size fields are set once the section exists
 * and zeroed when it goes, so GetPixelFormat then reports rknull and GetScanLine null.
 */
#include "imaging/model/raster/DibBitmap.h"

#include <cstring>

#include "imaging/model/raster/PixelFormat.h"
#include "platform/gfx/Bitmap.h"

TRKDibbitmap::TRKDibbitmap() {
  info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info_.bmiHeader.biPlanes = 1;
  info_.bmiHeader.biCompression = BI_RGB;
  // Entry 0 stays black from the zeroed structure, so in a 1-bit raster a set bit is white.
  info_.bmiColors[1] = RGBQUAD{kWhite8, kWhite8, kWhite8, 0};
}

TRKDibbitmap::~TRKDibbitmap() { FreeBits(); }

TRKPixelFormat TRKDibbitmap::GetPixelFormat() {
  switch (BitCount) {
    case 1: return rk1g;
    case 24: return rk24RGB;
    default: return rknull;
  }
}

void TRKDibbitmap::Allocate(std::int32_t Width, std::int32_t Height, TRKPixelFormat PixelFormat) {
  if (PixelFormat == rk1g) AllocateBits(Width, Height, 1);
  if (PixelFormat == rk24RGB) AllocateBits(Width, Height, 24);
}

bool TRKDibbitmap::AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  if (Width <= 0 || Height <= 0 || (BitCount != 1 && BitCount != 24)) return false;
  FreeBits();
  BITMAPINFOHEADER& h = info_.bmiHeader;
  h.biWidth = Width;
  // A positive height asks GDI for a bottom-up section, the order GetScanLine computes with.
  h.biHeight = Height;
  h.biBitCount = static_cast<WORD>(BitCount);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info_, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return false;
  DC = CreateCompatibleDC(nullptr);
  // The object that was selected before is kept because FreeBits has to select it back.
  oldObject_ = SelectObject(DC, section);
  section_ = section;
  bits_ = static_cast<std::uint8_t*>(bits);
  this->Width = Width;
  this->Height = Height;
  this->BitCount = BitCount;
  RowLen = static_cast<std::int32_t>(DibRowLength(Width, BitCount));
  h.biSizeImage = static_cast<DWORD>(static_cast<std::int64_t>(RowLen) * Height);
  return true;
}

void TRKDibbitmap::FreeBits() {
  if (DC) {
    // GDI does not delete a bitmap that is still selected into a device context, so the old object
    // goes back in before the section is deleted.
    SelectObject(DC, oldObject_);
    DeleteDC(DC);
  }
  if (section_) DeleteObject(section_);
  DC = nullptr;
  section_ = nullptr;
  oldObject_ = nullptr;
  bits_ = nullptr;
  Width = Height = BitCount = RowLen = 0;
}

std::uint8_t* TRKDibbitmap::GetScanLine(std::int32_t Row) {
  if (!bits_ || Row < 0 || Row >= Height) return nullptr;
  // With Height = 10, row 0 lies 9 * RowLen bytes in and row 9 at the start.
  return bits_ + static_cast<std::int64_t>(Height - 1 - Row) * RowLen;
}

void TRKDibbitmap::CopyToTBitmap(TBitmap* Bitmap) {
  Bitmap->SetSize(1, 1);
  Bitmap->SetPixelFormat(BitCount == 1 ? pf1bit : pf24bit);
  Bitmap->SetSize(Width, Height);
  for (std::int32_t r = 0; r < Height; ++r) std::memcpy(Bitmap->ScanLine(r), GetScanLine(r), RowLen);
}

void TRKDibbitmap::Assign(TObject* Source) {
  auto* source = dynamic_cast<TRKDibbitmap*>(Source);
  if (!source || source == this) return;
  if (!source->bits_) {
    FreeBits();
    return;
  }
  // Equal width and bit count give both sections the same RowLen, so the bits can be copied as one
  // block.
  if (AllocateBits(source->Width, source->Height, source->BitCount))
    std::memcpy(bits_, source->bits_, static_cast<std::size_t>(RowLen) * Height);
}
