/*
 * Builds the zigzag as one list of points and draws it with a single Polyline call.
 */
#include "editor/control/WavyLine.h"

#include <algorithm>
#include <vector>

void WavyLine(TCanvas& canvas, std::int32_t x1, std::int32_t x2, std::int32_t y, std::int32_t step) {
  // The drawing calls take 16-bit coordinates.
  x1 = std::max(x1, -32768);
  x2 = std::min(x2, 32767);
  if (x2 <= x1 || step <= 0) return;
  std::vector<TPoint> points{{x1, y + step}};
  bool up = true;
  for (std::int32_t x = x1; x < x2; up = !up) {
    const std::int32_t length = std::min(step, x2 - x);
    // With x1 = 0, x2 = 5, y = 10 and step = 2 the points are (0,12), (2,10), (4,12), (5,11).
    const std::int32_t from = up ? y + step : y;
    x += length;
    points.push_back({x, up ? from - length : from + length});
  }
  canvas.Polyline(points);
}
