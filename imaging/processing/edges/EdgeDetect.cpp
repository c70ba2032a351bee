/*
 * Finds edges by the Shen-Castan method and leaves them as cleared bits in an rk1g image. The grey
 * picture is given a periodic border and smoothed; where the smoothed value exceeds the original
 * lies a band whose rim supplies the edge candidates. Each candidate gets a gradient from the
 * means on both sides of the band, a histogram of gradients gives the thresholds, and chains are
 * followed from the strong cells. The planes share bordered coordinates: picture pixel (x, y) sits
 * at column x + kBorder, row y + kBorder.
 */
#include "imaging/processing/edges/EdgeDetect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

// The picture repeats periodically around itself by this many pixels, so that the
// recursions start settled; edges are looked for only two pixels inside that border.
constexpr std::int32_t kBorder = 27;
// Smaller than kBorder by 2, so the searched area reaches two cells beyond the picture, and
// IsZeroCrossing can still read one cell further without leaving the plane.
constexpr std::int32_t kInteriorMargin = 25;
constexpr std::int32_t kProgressReports = 6;

constexpr std::uint8_t kUnvisited = 0;
constexpr std::uint8_t kEdge = 1;
// Marks a cell that a walk has used but that is no edge, which keeps later walks from entering it
// again.
constexpr std::uint8_t kVisited = 255;

// A row-by-row grid whose cells start at zero. Neither at() nor row() checks bounds, so callers
// must stay inside.
template <typename T>
struct Plane {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<T> cells;

  Plane(std::int32_t w, std::int32_t h)
      : width(w), height(h), cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}
  T& at(std::int32_t r, std::int32_t c) {
    return cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)];
  }
  T* row(std::int32_t r) { return &at(r, 0); }
};

void Report(const TProgressRec& Progress, std::int32_t m) {
  // Integer division: stage 1 of 6 reports 16, stage 6 reports 100.
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, m * 100 / kProgressReports);
}

// The % operator keeps the sign of a negative v, hence the second step: Wrap(-27, 10) is (-7 + 10)
// % 10 = 3. The size must be above 0.
std::int32_t Wrap(std::int32_t v, std::int32_t size) { return ((v % size) + size) % size; }

// The grey picture, bordered by its own periodic repetition, as numbers.
Plane<float> BorderedGrey(TRKBitmap& Source) {
  const std::int32_t w = Source.Width, h = Source.Height;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* p = Source.GetScanLine(y);
    // Pixels are three bytes in the order blue, green, red. The weights 21, 71 and 8 add up to
    // 100, so white stays 255.
    for (std::int32_t x = 0; x < w; ++x, p += 3)
      grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          static_cast<std::uint8_t>((21 * p[2] + 71 * p[1] + 8 * p[0]) / 100);
  }
  Plane<float> input(w + 2 * kBorder, h + 2 * kBorder);
  for (std::int32_t i = 0; i < input.height; ++i) {
    // Wrapping also serves pictures smaller than the border, which simply repeat several times.
    const std::size_t sourceRow = static_cast<std::size_t>(Wrap(i - kBorder, h)) * static_cast<std::size_t>(w);
    float* out = input.row(i);
    for (std::int32_t j = 0; j < input.width; ++j) out[j] = grey[sourceRow + static_cast<std::size_t>(Wrap(j - kBorder, w))];
  }
  return input;
}

// One line of the infinite symmetric exponential filter: a causal and an anti-causal
// first-order recursion, both complete before the line is written.
void SmoothLine(std::vector<double>& line, double b, std::vector<double>& causal, std::vector<double>& anticausal) {
  const std::size_t len = line.size();
  // The weights keep a flat line at its level away from the ends. With b = 0.5, c1 is 1/3 and c2
  // is 1/6; the recursions settle at 2/3 and 1/3 of the level, which add up to 1.
  const double c1 = (1 - b) / (1 + b), c2 = b * c1;
  causal[0] = c1 * line[0];
  for (std::size_t k = 1; k < len; ++k) causal[k] = c1 * line[k] + b * causal[k - 1];
  anticausal[len - 1] = c2 * line[len - 1];
  for (std::size_t k = len - 1; k-- > 0;) anticausal[k] = c2 * line[k] + b * anticausal[k + 1];
  // The anti-causal part is taken one cell further on, so that the cell itself counts only once.
  // The neighbours on both sides then weigh the same, since c2 equals b * c1.
  for (std::size_t k = 0; k + 1 < len; ++k) line[k] = causal[k] + anticausal[k + 1];
  line[len - 1] = causal[len - 1];
}

// Filters the columns first and then the rows of that result, which together smooth in two
// dimensions. The input is left unchanged because the band still needs it.
Plane<float> Smooth(Plane<float>& input, double b) {
  Plane<float> smoothed(input.width, input.height);
  const auto longest = static_cast<std::size_t>(std::max(input.width, input.height));
  // SmoothLine takes its length from line, so line is resized for each pass, while the two scratch
  // vectors may be longer and serve both.
  std::vector<double> line, causal(longest), anticausal(longest);
  line.resize(static_cast<std::size_t>(input.height));
  for (std::int32_t c = 0; c < input.width; ++c) {
    for (std::int32_t r = 0; r < input.height; ++r) line[static_cast<std::size_t>(r)] = input.at(r, c);
    SmoothLine(line, b, causal, anticausal);
    for (std::int32_t r = 0; r < input.height; ++r) smoothed.at(r, c) = static_cast<float>(line[static_cast<std::size_t>(r)]);
  }
  line.resize(static_cast<std::size_t>(input.width));
  for (std::int32_t r = 0; r < input.height; ++r) {
    float* row = smoothed.row(r);
    std::copy(row, row + input.width, line.begin());
    SmoothLine(line, b, causal, anticausal);
    std::transform(line.begin(), line.end(), row, [](double v) { return static_cast<float>(v); });
  }
  return smoothed;
}

struct Interior {
  std::int32_t top, bottom, left, right;  // inclusive
  bool Contains(std::int32_t r, std::int32_t c) const { return r >= top && r <= bottom && c >= left && c <= right; }
};

// Gives 1 where a pixel is darker than its smoothed surroundings and 0 where it is equal or
// brighter. Cells outside the interior stay 0.
Plane<std::uint8_t> BandLimitedLaplacian(Plane<float>& input, Plane<float>& smoothed, const Interior& in) {
  Plane<std::uint8_t> bli(input.width, input.height);
  for (std::int32_t r = in.top; r <= in.bottom; ++r)
    for (std::int32_t c = in.left; c <= in.right; ++c) bli.at(r, c) = smoothed.at(r, c) - input.at(r, c) > 0 ? 1 : 0;
  return bli;
}

bool IsZeroCrossing(Plane<float>& s, Plane<std::uint8_t>& l, std::int32_t r, std::int32_t c) {
  // Only the band's own side of the rim can be a candidate. Neighbours are tried below, right,
  // above and left, and the first one outside the band decides: the smoothed values must rise
  // towards it. With 10 above and 30 below, a rim at the bottom passes.
  if (l.at(r, c) != 1) return false;
  if (l.at(r + 1, c) == 0) return s.at(r + 1, c) - s.at(r - 1, c) > 0;
  if (l.at(r, c + 1) == 0) return s.at(r, c + 1) - s.at(r, c - 1) > 0;
  if (l.at(r - 1, c) == 0) return s.at(r + 1, c) - s.at(r - 1, c) < 0;
  if (l.at(r, c - 1) == 0) return s.at(r, c + 1) - s.at(r, c - 1) < 0;
  return false;
}

// Sums of the smoothed values outside and inside the Laplacian's positive band, and the
// count inside, over a square window; kept per column and slid down the rows, so that the
// cost per pixel does not grow with the window.
class WindowSums {
 public:
  // Half is capped at the plane's longer side, as a wider window would take in nothing more. A
  // negative half is kept and makes Gradient return 0.
  WindowSums(Plane<float>& s, Plane<std::uint8_t>& l, std::int32_t half)
      : s_(s), l_(l), half_(std::min<std::int64_t>(half, std::max(s.width, s.height))),
        col_(static_cast<std::size_t>(s.width)), prefix_(static_cast<std::size_t>(s.width) + 1) {}

  // Makes the column sums cover the window rows of row r; rows only move downwards.
  void MoveToRow(std::int32_t r) {
    const auto lo = static_cast<std::int32_t>(std::max<std::int64_t>(0, r - half_));
    const auto hi = static_cast<std::int32_t>(std::min<std::int64_t>(s_.height - 1, r + half_));
    if (hi < lo) return;
    // On the first row, or when the old and new windows share no row, the sums are built from
    // scratch.
    if (first_ || lo > hi_) {
      std::fill(col_.begin(), col_.end(), Sums{});
      for (std::int32_t y = lo; y <= hi; ++y) AddRow(y, 1);
    } else {
      // Otherwise only the difference is applied: with half 2, going from row 30 to 31 takes out
      // row 28 and adds row 33.
      for (std::int32_t y = lo_; y < lo; ++y) AddRow(y, -1);
      for (std::int32_t y = hi_ + 1; y <= hi; ++y) AddRow(y, 1);
    }
    first_ = false;
    lo_ = lo, hi_ = hi;
    // prefix_[c] holds the totals of the columns before c, so Gradient gets a range of columns
    // with one subtraction per sum.
    for (std::size_t c = 0; c < col_.size(); ++c) {
      prefix_[c + 1] = prefix_[c];
      prefix_[c + 1].outside += col_[c].outside, prefix_[c + 1].inside += col_[c].inside;
      prefix_[c + 1].insideCount += col_[c].insideCount, prefix_[c + 1].count += col_[c].count;
    }
  }

  // Mean outside the band minus mean inside it; a group summing to 0 counts as mean 0.
  double Gradient(std::int32_t c) const {
    if (half_ < 0 || first_) return 0;
    const auto lo = static_cast<std::size_t>(std::max<std::int64_t>(0, c - half_));
    // One past the last column of the window, as the prefix difference excludes its upper end.
    const auto hi = static_cast<std::size_t>(std::min<std::int64_t>(s_.width - 1, c + half_)) + 1;
    const double outside = prefix_[hi].outside - prefix_[lo].outside;
    const double inside = prefix_[hi].inside - prefix_[lo].inside;
    const double insideCount = prefix_[hi].insideCount - prefix_[lo].insideCount;
    const double outsideCount = prefix_[hi].count - prefix_[lo].count - insideCount;
    // The count test prevents a division by zero when the window lies entirely on one side of the
    // band.
    const double meanOutside = outside != 0 && outsideCount > 0 ? outside / outsideCount : 0;
    const double meanInside = inside != 0 && insideCount > 0 ? inside / insideCount : 0;
    return meanOutside - meanInside;
  }

 private:
  struct Sums {
    double outside = 0, inside = 0, insideCount = 0, count = 0;
  };
  // A sign of 1 adds a row and -1 takes it out again. Both planes must stay unchanged while the
  // sums are in use, or a removal would no longer match its addition.
  void AddRow(std::int32_t y, int sign) {
    const float* s = s_.row(y);
    const std::uint8_t* l = l_.row(y);
    for (std::size_t c = 0; c < col_.size(); ++c) {
      if (l[c] == 1) col_[c].inside += sign * s[c], col_[c].insideCount += sign;
      else col_[c].outside += sign * s[c];
      col_[c].count += sign;
    }
  }

  Plane<float>& s_;
  Plane<std::uint8_t>& l_;
  std::int64_t half_;
  std::vector<Sums> col_;
  std::vector<Sums> prefix_;
  bool first_ = true;
  std::int32_t lo_ = 0, hi_ = -1;
};

void AdaptiveGradient(Plane<float>& gradient, Plane<float>& s, Plane<std::uint8_t>& l, std::int32_t WindowSize,
                      const Interior& in) {
  // The plane handed in still holds the grey picture. It has to be cleared because FollowEdges
  // treats a value other than 0 as a candidate.
  std::fill(gradient.cells.begin(), gradient.cells.end(), 0.0f);
  // WindowSize 5 gives a half of 2, a window of 5 by 5 cells; 4 gives the same.
  WindowSums sums(s, l, WindowSize / 2);
  for (std::int32_t r = in.top; r <= in.bottom; ++r) {
    sums.MoveToRow(r);
    for (std::int32_t c = in.left; c <= in.right; ++c)
      if (IsZeroCrossing(s, l, r, c)) {
        const double g = sums.Gradient(c);
        // A gradient that is not a number would fall outside every histogram bin.
        gradient.at(r, c) = std::isfinite(g) ? static_cast<float>(g) : 0.0f;
      }
  }
}

struct Thresholds {
  double high, low;
};

Thresholds EstimateThresholds(Plane<float>& g, const Interior& in, double Ratio, bool DoHysteresis) {
  // Both start at 0, so the range includes 0 even when the gradients share one sign.
  double gmin = 0, gmax = 0;
  for (std::int32_t r = in.top; r <= in.bottom; ++r)
    for (std::int32_t c = in.left; c <= in.right; ++c) gmin = std::min<double>(gmin, g.at(r, c)), gmax = std::max<double>(gmax, g.at(r, c));
  // The added 1 keeps the scale finite when the gradients are all 0, and keeps the largest
  // gradient below bin 256.
  const double scale = 256 / (gmax - gmin + 1);
  std::array<std::int64_t, 256> histogram{};
  for (std::int32_t r = in.top; r <= in.bottom; ++r)
    for (std::int32_t c = in.left; c <= in.right; ++c)
      ++histogram[static_cast<std::size_t>(std::clamp(static_cast<std::int64_t>((g.at(r, c) - gmin) * scale), std::int64_t{0}, std::int64_t{255}))];
  // The share is taken of the whole bordered plane, while the histogram counts only interior
  // cells. A 100 by 100 picture has 154 * 154 = 23716 cells, so Ratio 0.1 asks for 2371.
  const double target = std::trunc(static_cast<double>(g.height) * Ratio * g.width);
  std::int32_t k = 255;
  auto count = static_cast<double>(histogram[255]);
  while (count < target) {
    // If the bins run out, k ends at -1, which puts the high threshold below the smallest
    // gradient.
    if (--k < 0) break;
    count += static_cast<double>(histogram[static_cast<std::size_t>(k)]);
  }
  // Undoes the binning, turning the bin number back into a gradient. Without hysteresis both
  // thresholds are equal.
  const double high = k / scale + gmin;
  return {high, DoHysteresis ? high / 2 : high};
}

// Each walk is one chain: from the last marked pixel, the first markable neighbour in a
// fixed order is marked and becomes the next; the walk ends where none is left.
void FollowEdges(Plane<float>& g, Plane<std::uint8_t>& edge, const Interior& in, const Thresholds& t,
                 std::int32_t ThinFactor) {
  // Row and column steps. Their order decides which way a chain turns at a fork, so changing it
  // changes the result.
  static constexpr std::array<std::array<std::int32_t, 2>, 8> kNeighbours{
      {{0, 1}, {0, -1}, {1, 1}, {1, 0}, {1, -1}, {-1, -1}, {-1, 0}, {-1, 1}}};
  auto markable = [&](std::int32_t r, std::int32_t c) {
    // The bounds are those of the plane, but gradients outside the interior are 0, so walks do not
    // leave it.
    return r >= 0 && r < g.height && c >= 0 && c < g.width && edge.at(r, c) == kUnvisited && g.at(r, c) != 0;
  };
  // Either value ends the unvisited state, so no cell is entered twice and the walk must end. A
  // cell not above the low threshold is no edge, yet the chain still continues through it.
  auto mark = [&](std::int32_t r, std::int32_t c) { edge.at(r, c) = g.at(r, c) > t.low ? kEdge : kVisited; };
  for (std::int32_t r0 = in.top; r0 <= in.bottom; ++r0)
    for (std::int32_t c0 = in.left; c0 <= in.right; ++c0) {
      if (!(g.at(r0, c0) > t.high) || !markable(r0, c0)) continue;
      std::int32_t r = r0, c = c0;
      std::int64_t level = 0;
      mark(r, c);
      for (;;) {
        const auto next = std::find_if(kNeighbours.begin(), kNeighbours.end(),
                                       [&](const auto& d) { return markable(r + d[0], c + d[1]); });
        if (next == kNeighbours.end()) break;
        // With ThinFactor 3, levels 0, 3 and 6 keep their mark while 1, 2, 4 and 5 lose it. This
        // happens only once a next cell is found, so the end of a chain keeps its mark.
        if (ThinFactor > 0 && level >= 1 && level % ThinFactor != 0) edge.at(r, c) = kVisited;
        r += (*next)[0], c += (*next)[1], ++level;
        mark(r, c);
      }
    }
  for (auto& v : edge.cells)
    if (v == kVisited) v = kUnvisited;
}

}  // namespace

void _RKEdgeDetect_ShenCastan(TRKBitmap* Source, TRKBitmap* Dest, double Ratio, double Smoothing,
                              std::int32_t WindowSize, std::int32_t ThinFactor, bool DoHysteresis,
                              TProgressRec& Progress) {
  // Written as a negated range so that a Smoothing that is not a number is refused too.
  if (!Source || !Dest || Source->PixelFormat != rk24RGB || !(Smoothing > 0 && Smoothing < 1)) return;
  const std::int32_t w = Source->Width, h = Source->Height;
  if (w <= 0 || h <= 0) {
    Dest->Allocate(0, 0, rk1g);
    return;
  }
  // The size and the grey values are taken before Dest is allocated, which lets Source and Dest be
  // the same bitmap.
  Plane<float> input = BorderedGrey(*Source);
  const Interior in{kInteriorMargin, input.height - 1 - kInteriorMargin, kInteriorMargin,
                    input.width - 1 - kInteriorMargin};
  Report(Progress, 1);
  Plane<std::uint8_t> edge(input.width, input.height);
  {
    Plane<float> smoothed = Smooth(input, Smoothing);
    Report(Progress, 2);
    Plane<std::uint8_t> bli = BandLimitedLaplacian(input, smoothed, in);
    Report(Progress, 3);
    // Has to follow the band's computation, which still reads the grey values overwritten here.
    AdaptiveGradient(input, smoothed, bli, WindowSize, in);  // the input plane now holds the gradient
    Report(Progress, 4);
  }
  FollowEdges(input, edge, in, EstimateThresholds(input, in, Ratio, DoHysteresis), ThinFactor);
  Report(Progress, 5);
  Report(Progress, 6);
  Dest->Allocate(w, h, rk1g);
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* row = Dest->GetScanLine(y);
    // Starts with set bits and clears the edges. The byte count is rounded up: a width of 10 takes
    // 2 bytes.
    std::fill(row, row + (w + 7) / 8, std::uint8_t{0xFF});
    // The last row stays without edges, as does column 0, since x starts at 1.
    if (y == h - 1) continue;
    for (std::int32_t x = 1; x < w; ++x)
      if (edge.at(y + kBorder, x + kBorder) == kEdge) _SetPixelbw(row, static_cast<std::uint32_t>(x), 0);
  }
}
