#include "platform/gfx/PenStroke.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Lengths in pixels of the dashes and gaps of a one-pixel pen, alternating from a dash.
constexpr int kDashPattern[] = {18, 6};
constexpr int kDotPattern[] = {3, 3};
constexpr int kDashDotPattern[] = {9, 6, 3, 6};

std::span<const int> DashPattern(const TStrokePen& pen) {
  if (pen.Width > 1) return {};
  switch (pen.Style) {
    case psDash: return kDashPattern;
    case psDot: return kDotPattern;
    case psDashDot: return kDashDotPattern;
    default: return {};
  }
}

// Pixels of one figure on the surface, each listed once when Apply runs.
class Figure {
 public:
  Figure(const TDibSurface& surface, const TStrokePen& pen)
      : surface_(surface), pen_(pen), width_(std::clamp(pen.Width, 1, kWidestPen)), pattern_(DashPattern(pen)) {
    for (int length : pattern_) period_ += length;
  }

  bool Patterned() const { return period_ > 0; }
  // Whether the pixel `step` pixels along the figure from its first point is drawn.
  bool Draws(std::int64_t step) const {
    if (!Patterned()) return true;
    std::int64_t at = step % period_;
    for (std::size_t i = 0; i < pattern_.size(); ++i) {
      if (at < pattern_[i]) return i % 2 == 0;
      at -= pattern_[i];
    }
    return false;
  }

  // How far from the surface a pixel of the pen's centre line may lie and still mark it.
  int Reach() const { return width_; }

  void Mark(std::int64_t x, std::int64_t y) {
    // The pen's square covers x - (Width - 1) / 2 .. x + Width / 2.
    const std::int64_t left = std::max<std::int64_t>(x - (width_ - 1) / 2, 0);
    const std::int64_t right = std::min<std::int64_t>(x + width_ / 2, surface_.Width - 1);
    const std::int64_t top = std::max<std::int64_t>(y - (width_ - 1) / 2, 0);
    const std::int64_t bottom = std::min<std::int64_t>(y + width_ / 2, surface_.Height - 1);
    for (std::int64_t py = top; py <= bottom; ++py) {
      for (std::int64_t px = left; px <= right; ++px) pixels_.push_back({static_cast<int>(px), static_cast<int>(py)});
    }
  }

  void Apply() {
    std::sort(pixels_.begin(), pixels_.end(),
              [](const TPoint& a, const TPoint& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    const auto same = [](const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; };
    pixels_.erase(std::unique(pixels_.begin(), pixels_.end(), same), pixels_.end());
    for (const TPoint& p : pixels_) MixSurfacePixel(surface_, p.x, p.y, pen_.Rgb, pen_.Rop2);
  }

 private:
  const TDibSurface& surface_;
  TStrokePen pen_;
  int width_;
  std::span<const int> pattern_;
  std::int64_t period_ = 0;
  std::vector<TPoint> pixels_;
};

// floor(a / b) for b > 0.
__int128 FloorDiv(__int128 a, __int128 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Marks the segment's pixels along its longer axis, step i at i * (step) from the start,
// the other axis rounded to the nearest pixel. Only the steps whose long-axis coordinate
// can reach the surface are visited, so far-off ends cost nothing. `travelled` counts the
// steps of the figure before this segment, for the pen's pattern; returns the segment's.
std::int64_t MarkSegment(Figure& figure, TPoint from, TPoint to, int limitX, int limitY, std::int64_t travelled) {
  const std::int64_t dx = std::int64_t{to.x} - from.x, dy = std::int64_t{to.y} - from.y;
  const bool alongX = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t steps = alongX ? std::llabs(dx) : std::llabs(dy);
  if (steps == 0) return 0;
  const std::int64_t start = alongX ? from.x : from.y;
  const std::int64_t direction = (alongX ? dx : dy) > 0 ? 1 : -1;
  const std::int64_t slope = alongX ? dy : dx;
  const std::int64_t otherStart = alongX ? from.y : from.x;
  const std::int64_t limit = alongX ? limitX : limitY;
  // Steps i in [first, last) put the long-axis coordinate within -reach .. limit + reach.
  const std::int64_t reach = figure.Reach();
  std::int64_t first = 0, last = steps;
  if (direction > 0) {
    first = std::max(first, -reach - start);
    last = std::min(last, limit + reach - start);
  } else {
    first = std::max(first, start - (limit + reach));
    last = std::min(last, start + reach + 1);
  }
  for (std::int64_t i = first; i < last; ++i) {
    if (!figure.Draws(travelled + i)) continue;
    const std::int64_t along = start + direction * i;
    const auto across = static_cast<std::int64_t>(
        otherStart + FloorDiv(2 * static_cast<__int128>(i) * slope + steps, 2 * static_cast<__int128>(steps)));
    if (alongX) {
      figure.Mark(along, across);
    } else {
      figure.Mark(across, along);
    }
  }
  return steps;
}

}  // namespace

void StrokePolyline(const TDibSurface& surface, std::span<const TPoint> points, const TStrokePen& pen) {
  if (!surface.Valid() || points.size() < 2) return;
  Figure figure(surface, pen);
  std::int64_t travelled = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    travelled += MarkSegment(figure, points[i], points[i + 1], surface.Width, surface.Height, travelled);
  }
  figure.Apply();
}

void StrokeRectangle(const TDibSurface& surface, int x1, int y1, int x2, int y2, const TStrokePen& pen) {
  if (!surface.Valid() || x2 <= x1 || y2 <= y1) return;
  Figure figure(surface, pen);
  if (figure.Patterned() && (std::int64_t{x2} - x1 > 1 || std::int64_t{y2} - y1 > 1)) {
    // The pattern runs clockwise from the top-left corner; edges far off the surface cost
    // nothing (see MarkSegment), and moving them would shift the pattern.
    const TPoint corners[] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
    StrokePolyline(surface, corners, pen);
    return;
  }
  // Edges far off the surface are moved to just beyond its reach: they mark nothing there,
  // and the edges that cross the surface stay as long as it is wide.
  const std::int64_t reach = figure.Reach();
  const auto clampX = [&](std::int64_t v) { return std::clamp<std::int64_t>(v, -reach - 1, surface.Width + reach); };
  const auto clampY = [&](std::int64_t v) { return std::clamp<std::int64_t>(v, -reach - 1, surface.Height + reach); };
  const std::int64_t left = clampX(x1), right = clampX(std::int64_t{x2} - 1);
  const std::int64_t top = clampY(y1), bottom = clampY(std::int64_t{y2} - 1);
  for (std::int64_t x = left; x <= right; ++x) {
    figure.Mark(x, top);
    figure.Mark(x, bottom);
  }
  for (std::int64_t y = top + 1; y < bottom; ++y) {
    figure.Mark(left, y);
    figure.Mark(right, y);
  }
  figure.Apply();
}
