#pragma once
// Small rasters for the resampling tests: grey rows written into every channel, and the
// values read back from one channel.

#include <cstdint>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/ResampleFilters.h"

namespace resample_test {

using Grey = std::vector<std::vector<int>>;

// Every filter with a reconstruction kernel.
constexpr TResampleFilter kKernelFilters[] = {rfTriangle, rfHermite, rfBell,    rfBSpline,
                                              rfLanczos3, rfMitchell, rfNearest, rfLinear};
// And those handed to the fast resamplers.
constexpr TResampleFilter kEveryFilter[] = {rfTriangle, rfHermite, rfBell,       rfBSpline,  rfLanczos3, rfMitchell,
                                            rfNearest,  rfLinear,  rfFastLinear, rfBilinear, rfBicubic};

// A memory raster of the format and size, unwritten.
inline void Make(TRKBitmap& b, int w, int h, TRKPixelFormat f) {
  b.Location = rkMemory;
  b.MemoryThreshold = INT32_MAX;
  b.Allocate(w, h, f);
}

// rk24RGB with blue, green and red all the grey value.
inline void FillGrey(TRKBitmap& b, const Grey& rows) {
  Make(b, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), rk24RGB);
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      const auto v = static_cast<std::uint8_t>(rows[y][x]);
      b.SetPixels_rk24RGB(x, y, TRGB{v, v, v});
    }
}

// Channel 0 (blue) of a 24-bit raster, or the byte of an 8-bit one.
inline Grey ReadGrey(TRKBitmap& b) {
  Grey rows(b.Height, std::vector<int>(b.Width));
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x)
      rows[y][x] = b.PixelFormat == rk24RGB ? b.GetPixels_rk24RGB(x, y).b : b.GetPixels_rk8(x, y);
  return rows;
}

inline void FillMask(TRKMask& m, const Grey& rows) {
  m.AllocateBits(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 8);
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x) m.GetScanLine(y)[x] = static_cast<std::uint8_t>(rows[y][x]);
}

inline Grey ReadMask(TRKMask& m) {
  Grey rows(m.Height, std::vector<int>(m.Width));
  for (int y = 0; y < m.Height; ++y)
    for (int x = 0; x < m.Width; ++x) rows[y][x] = m.GetScanLine(y)[x];
  return rows;
}

// 1-bit raster from a picture of '#' (set) and '.' (clear).
inline void FillBits(TRKBitmap& b, const std::vector<const char*>& picture) {
  int w = 0;
  while (picture[0][w]) ++w;
  Make(b, w, static_cast<int>(picture.size()), rk1g);
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < w; ++x) b.SetPixels_rk1g(x, y, picture[y][x] == '#');
}

}  // namespace resample_test
