// The packed-DIB decoder and the drawing into a DIB section: a DIB they refuse leaves the
// raster or section as it was; one they accept gives one of the header's size, with every
// read inside the input. The same bytes also go in as a 40-byte header with its pixel
// data apart, as video frames arrive.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Dib.h"

namespace {

void Check(const std::uint8_t* dib, std::size_t dibSize, const std::uint8_t* bits, std::size_t bitsSize) {
  TRKBitmap raster;
  raster.Location = rkMemory;
  raster.MemoryThreshold = INT32_MAX;
  raster.Allocate(1, 1, rk8g);
  const std::int32_t result = _CopyDIB2BitmapEx(dib, dibSize, &raster, bits, bitsSize);
  if (result == 0) {
    FuzzCheck(raster.PixelFormat == rk8g && raster.Width == 1 && raster.Height == 1, "refused DIB changed the raster");
    return;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  FuzzCheck(result == h.biBitCount, "result is not the bit count");
  FuzzCheck(raster.Width == h.biWidth, "raster width differs from the header");
  FuzzCheck(raster.Height == (h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight), "raster height differs");
  // Video frames always decode to colour, whatever bit count their header claims.
  const bool video = h.biCompression > BI_BITFIELDS;
  FuzzCheck(raster.PixelFormat == (h.biBitCount == 1 && !video ? rk1g : rk24RGB), "raster format");
}

void CheckDrawing(const std::uint8_t* dib, std::size_t dibSize, const std::uint8_t* bits, std::size_t bitsSize) {
  TRKDibbitmap section;
  section.AllocateBits(1, 1, 24);
  const std::int32_t result = _RKCopyDIB2Bitmap2Ex(dib, dibSize, &section, bits, bitsSize);
  if (result == 0) {
    FuzzCheck(section.GetWidth() == 1 && section.GetHeight() == 1, "refused DIB changed the section");
    return;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  FuzzCheck(result == h.biBitCount, "drawing result is not the bit count");
  FuzzCheck(section.GetWidth() == h.biWidth, "section width differs from the header");
}

void CheckBoth(const std::uint8_t* dib, std::size_t dibSize, const std::uint8_t* bits, std::size_t bitsSize) {
  Check(dib, dibSize, bits, bitsSize);
  CheckDrawing(dib, dibSize, bits, bitsSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 22)) return 0;
  CheckBoth(data, size, nullptr, 0);
  if (size >= sizeof(BITMAPINFOHEADER))
    CheckBoth(data, sizeof(BITMAPINFOHEADER), data + sizeof(BITMAPINFOHEADER), size - sizeof(BITMAPINFOHEADER));
  return 0;
}
