#pragma once
// The median-cut quantiser: boxes of a 32 x 32 x 32 colour histogram (5 bits per channel)
// are split, the box of largest squared error first, until enough boxes exist or none can
// be split. The palette holds each box's mean colour on the 5-bit grid (multiples of 8).

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "imaging/model/support/RGB.h"

class TRKBitmap;

constexpr std::int32_t kMedianCutLevels = 32;
constexpr std::int32_t kMedianCutCells = kMedianCutLevels * kMedianCutLevels * kMedianCutLevels;
constexpr std::int32_t kMedianCutMaxBoxes = 256;

// The histogram cell of a colour.
inline std::int32_t MedianCutCell(TRGB Color) { return (Color.r >> 3) * 1024 + (Color.g >> 3) * 32 + (Color.b >> 3); }

struct TMedianCutBox {
  enum Channel { Red, Green, Blue };
  // The box's share of the squared colour error.
  double Error = 0;
  // Per channel (red, green, blue) in 5-bit units.
  std::array<double, 3> Mean{};
  std::int64_t PixelCount = 0;
  std::array<std::array<std::int64_t, kMedianCutLevels>, 3> Marginal{};
  // Cell range per channel: Lower inclusive, Upper exclusive.
  std::array<std::int32_t, 3> Lower{};
  std::array<std::int32_t, 3> Upper{};
};

struct TMedianCutState {
  std::array<std::int64_t, kMedianCutCells> Histogram{};
  std::array<TMedianCutBox, kMedianCutMaxBoxes> Boxes{};
  // The box (palette index) of every cell; 0 for cells in no box.
  std::array<std::uint8_t, kMedianCutCells> InverseMap{};
  std::int64_t TotalPixels = 0;
  std::int32_t ColorsWanted = 0;
  std::int32_t BoxCount = 0;
};

// Reads a 24-bit raster (Exception for another format) and writes one palette entry per
// box produced (at most NCol, and at most kMedianCutMaxBoxes); the entries after them are
// left as they were.
std::unique_ptr<TMedianCutState> CreateMedianCutQuantizer(TRKBitmap& Bitmap, std::span<TRGB> ColorMap,
                                                          std::int32_t NCol);

inline std::int32_t MedianCutFindIndex(const TMedianCutState& State, TRGB Color) {
  return State.InverseMap[MedianCutCell(Color)];
}
