/*
 * Fills a polygon row by row between sorted pairs of edge crossings, then draws its closed outline
 * over the fill.
 */
#include "imaging/dialogs/controls/PolygonFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The columns where the row crosses the polygon's edges; an edge holds its upper end and
// not its lower one, so that a vertex between two edges counts once.
std::vector<double> Crossings(std::span<const TPoint> points, int y) {
  std::vector<double> xs;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TPoint& a = points[i];
    const TPoint& b = points[(i + 1) % points.size()];
    // A level edge has no single crossing and would divide by zero below.
    if (a.y == b.y) continue;
    const TPoint& top = a.y < b.y ? a : b;
    const TPoint& bottom = a.y < b.y ? b : a;
    if (y < top.y || y >= bottom.y) continue;
    // On the edge from (0, 0) to (10, 4), row 2 gives 0 + 2 * 10 / 4 = 5.
    xs.push_back(top.x + static_cast<double>(y - top.y) * (bottom.x - top.x) / (bottom.y - top.y));
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

}  // namespace

void DrawPolygon(TCanvas& canvas, std::span<const TPoint> points, TColor fill) {
  if (points.empty()) return;
  const auto [low, high] =
      std::minmax_element(points.begin(), points.end(), [](const TPoint& a, const TPoint& b) { return a.y < b.y; });
  const TBrush brush = canvas.Brush;
  canvas.Brush.Color = fill;
  canvas.Brush.Style = bsSolid;
  // Edges do not hold their lower ends, so the lowest row has no crossings and is left to the
  // outline.
  for (int y = low->y; y < high->y; ++y) {
    const std::vector<double> xs = Crossings(points, y);
    // A closed outline crosses a row an even number of times, so each pair bounds a stretch of
    // inside. Crossings 2.3 and 5.7 fill columns 3 to 5.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      const int left = static_cast<int>(std::ceil(xs[k]));
      const int right = static_cast<int>(std::floor(xs[k + 1]));
      if (right >= left) canvas.FillRect(Rect(left, y, right + 1, y + 1));
    }
  }
  // Gives the caller its brush back.
  canvas.Brush = brush;
  std::vector<TPoint> outline(points.begin(), points.end());
  // Polyline does not close the figure itself.
  outline.push_back(points.front());
  canvas.Polyline(outline);
}
