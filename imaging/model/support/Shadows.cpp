#include "imaging/model/support/Shadows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// The pixels of one axis from `from` towards `to`, the end excluded, as [first, last).
std::pair<std::int32_t, std::int32_t> AxisSpan(std::int32_t from, std::int32_t to) {
  if (to > from) return {from, to};
  if (to < from) return {to + 1, from + 1};
  return {from, from + 1};
}

// A line as the canvas draws one from (fromX, fromY) towards (toX, toY), the end point
// excluded; the shadows and outlines only need horizontal and vertical ones. It is filled
// as a rectangle one pixel across, in one drawing rather than one per pixel; the brush is
// left as it was.
void AxisLine(TCanvas& canvas, std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY,
              TColor color) {
  if (fromX == toX && fromY == toY) return;
  const auto [left, right] = AxisSpan(fromX, toX);
  const auto [top, bottom] = AxisSpan(fromY, toY);
  const TBrush brush = canvas.Brush;
  canvas.Brush.Color = color;
  canvas.FillRect(TRect{left, top, right, bottom});
  canvas.Brush = brush;
}

TColor GreyTColor(std::int32_t level) { return level | level << 8 | level << 16; }

// Trunc(255 * exp(t) / e): 93 at t = 0, rising to 255 at t = 1.
std::int32_t ExpLevel(double t) { return static_cast<std::int32_t>(255 * std::exp(t) / std::numbers::e); }

std::int32_t RampStep(std::int32_t i, std::int32_t n) { return ExpLevel(static_cast<double>(i) / n); }

// The fade of row j of a strip `along` pixels long, clamped to a grey level.
std::int32_t Fade(std::int32_t j, std::int32_t along) {
  return std::clamp(ExpLevel(static_cast<double>(along - 3 * j) / along), 0, 255);
}

// The smooth shadows of both sides: `across` cells from the image edge outwards, rows
// `along` the edge; pixel(cell, row) places a cell on the canvas.
template <class Pixel>
void Smooth2(std::int32_t across, std::int32_t along, Pixel pixel) {
  std::int32_t start = 0;
  for (std::int32_t j = 0; j <= along; ++j) {
    if (j > along - across + 1) ++start;
    const std::int32_t fade = Fade(j, along);
    for (std::int32_t i = start; i <= across; ++i) pixel(i, j, GreyTColor(std::max(RampStep(i, across), fade)));
  }
}

}  // namespace

void RKRightShadow(TCanvas& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   TRKShadowType ShadowType) {
  const std::int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (w <= 0 || h <= 0) return;
  switch (ShadowType) {
    case rkstSolid:
      Canvas.FillRect(Rect(x1, y1 + w, x2, y2 + 1));
      break;
    case rkstSmooth1:
      for (std::int32_t i = 0; i < w; ++i) AxisLine(Canvas, x1 + i, y1 + w, x1 + i, y2 - w + i + 3, GreyTColor(RampStep(i, w)));
      break;
    case rkstSmooth2:
      Smooth2(w, h, [&](std::int32_t i, std::int32_t j, TColor c) { Canvas.SetPixels(x1 + i, y1 + j, c); });
      break;
    default:
      break;
  }
}

void RKBottomShadow(TCanvas& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    TRKShadowType ShadowType) {
  const std::int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (w <= 0 || h <= 0) return;
  switch (ShadowType) {
    case rkstSolid:
      Canvas.FillRect(Rect(x1 + h, y1, x2 + 1, y2));
      break;
    case rkstSmooth1:
      for (std::int32_t i = 0; i < h; ++i) AxisLine(Canvas, x1 + h, y1 + i, x2 - h + i + 3, y1 + i, GreyTColor(RampStep(i, h)));
      break;
    case rkstSmooth2:
      Smooth2(h, w, [&](std::int32_t i, std::int32_t j, TColor c) { Canvas.SetPixels(x1 + j, y1 + i, c); });
      break;
    default:
      break;
  }
}

void RKDraw3DRect(TCanvas& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  TColor TopLeftColor, TColor BottomRightColor) {
  AxisLine(Canvas, x1, y2, x1, y1, TopLeftColor);
  AxisLine(Canvas, x1, y1, x2, y1, TopLeftColor);
  AxisLine(Canvas, x1, y2, x2, y2, BottomRightColor);
  AxisLine(Canvas, x2, y2, x2, y1, BottomRightColor);
}
