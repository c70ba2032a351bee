#pragma once
// The device-independent bitmap's header and colour records, little-endian and packed as
// they lie in files, on the clipboard and in DIB sections.

#include <cstdint>

#include "platform/rtl/core/WinTypes.h"

#pragma pack(push, 1)
struct BITMAPINFOHEADER {
  DWORD biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
// The header with a two-entry colour table: the form the image library keeps for 1-bit
// and 24-bit images.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[2];
};
#pragma pack(pop)
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(BITMAPINFO) == 48);

// biSize of the largest header version; colour tables and masks lie after biSize bytes.
constexpr DWORD kMaxInfoHeaderBytes = 124;

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;

// The most pixel bytes one bitmap may hold: rows and offsets into them are 32-bit
// values, and asking the system for more would only be granted on promise and fail later.
constexpr std::int64_t kMaxDibBytes = INT32_MAX;

// ((Width x BitCount + 31) div 32) x 4 in 64 bits, so that no header value overflows it.
inline std::int64_t DibRowLength(std::int64_t width, std::int64_t bitCount) { return (width * bitCount + 31) / 32 * 4; }

// The row length of a raster held in one block of memory whose rows are addressed with
// 32-bit lengths; 0 when a row or the whole block cannot be addressed. All three values
// must be above 0.
inline std::int32_t AddressableRowLength(std::int32_t width, std::int32_t height, std::int32_t bitCount) {
  const std::int64_t rowLen = DibRowLength(width, bitCount);
  if (rowLen > INT32_MAX || rowLen > PTRDIFF_MAX / height) return 0;
  return static_cast<std::int32_t>(rowLen);
}
