#include "imaging/processing/geometry/AreaResample.h"

#include <algorithm>
#include <array>
#include <vector>

#include "imaging/model/raster/BaseBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/ResampleRows.h"

namespace {

constexpr std::int32_t kChannels = 3;
// A source boundary this close after a destination boundary counts as lying on it.
constexpr double kBoundarySlack = 0.0001;
// Weights and areas that add up to 1 do so in floating point only up to a hair; values
// are cut to whole numbers with this slack, so that a flat area keeps its level.
constexpr double kRoundingSlack = 1e-6;

std::int32_t WholePart(double v) { return static_cast<std::int32_t>(v + kRoundingSlack); }

// One cell of the overlay along an axis: its width, the source and destination pixels it
// lies in, where it is sampled inside the source pixel, and whether it closes its
// destination pixel.
struct TAreaCell {
  double Width;
  std::int32_t Source;
  std::int32_t Dest;
  double Fraction;
  bool ClosesDest;
};

// Walks From source and To destination pixels of Step source pixels each; the last,
// almost empty cell past the final destination boundary is left out.
std::vector<TAreaCell> OverlayCells(std::int32_t From, std::int32_t To, double Step) {
  std::vector<TAreaCell> cells;
  cells.reserve(static_cast<std::size_t>(From) + To);
  double pos = 0, sourceEnd = 1, destEnd = Step;
  std::int32_t s = 0, d = 0;
  for (std::int32_t k = 0; k < From + To; ++k) {
    const std::int32_t inside = std::min(s, From - 1);
    if (sourceEnd + kBoundarySlack < destEnd) {
      if (d < To) cells.push_back({sourceEnd - pos, inside, d, 1.0, false});
      pos = sourceEnd;
      sourceEnd += 1;
      ++s;
    } else {
      if (d < To) cells.push_back({destEnd - pos, inside, d, destEnd - inside, true});
      pos = destEnd;
      destEnd += Step;
      ++d;
    }
  }
  return cells;
}

double Cubic(double p0, double p1, double p2, double p3, double t) {
  auto near = [](double d) { return (d - 2) * d * d + 1; };
  auto far = [](double d) { return ((-d + 5) * d - 8) * d + 4; };
  const double v = p0 * far(1 + t) + p1 * near(t) + p2 * near(1 - t) + p3 * far(2 - t);
  return std::clamp(v, 0.0, 255.0);
}

class TAreaResampler {
 public:
  TAreaResampler(TRKBaseBitmap* Source, bool Bicubic, double bx, double by, std::int32_t w2)
      : source_(Source),
        w_(Source->GetWidth()),
        h_(Source->GetHeight()),
        bicubic_(Bicubic),
        acrossX_(bx < 1),
        acrossY_(by < 1),
        columns_(OverlayCells(w_, w2, bx)) {}

  const std::vector<TAreaCell>& Columns() const { return columns_; }

  // The value of every column cell of source row y, one per channel.
  const std::vector<double>& Sampled(std::int32_t y) {
    for (Slot& s : slots_)
      if (s.Row == y) return s.Values;
    Slot& s = *std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.Row < b.Row; });
    s.Row = y;
    s.Values.resize(columns_.size() * kChannels);
    const std::uint8_t* p = source_->GetScanLine(y);
    // Both directions bicubic: every row's samples are whole numbers before the vertical step.
    const bool whole = bicubic_ && acrossY_;
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const TAreaCell& c = columns_[k];
      for (std::int32_t ch = 0; ch < kChannels; ++ch) {
        auto at = [&](std::int32_t x) -> double { return p[std::clamp(x, 0, w_ - 1) * kChannels + ch]; };
        double v = at(c.Source);
        if (acrossX_) {
          const double t = c.Fraction;
          if (bicubic_) {
            v = Cubic(at(c.Source - 1), v, at(c.Source + 1), at(c.Source + 2), t);
            if (whole) v = WholePart(v);
          } else {
            v = (1 - t) * v + t * at(c.Source + 1);
          }
        }
        s.Values[k * kChannels + ch] = v;
      }
    }
    return s.Values;
  }

  // Adds one row segment's cells, area-weighted, to the destination row's sums.
  void Accumulate(const TAreaCell& Row, std::vector<double>& Sums) {
    const std::int32_t y = Row.Source;
    const std::int32_t next = y + 1 < h_ ? y + 1 : y;
    const std::vector<double>& cur = Sampled(y);
    const std::vector<double>* prev = &cur;
    const std::vector<double>* below = &cur;
    const std::vector<double>* after = &cur;
    if (acrossY_) {
      prev = &Sampled(y > 0 ? y - 1 : y);
      below = &Sampled(next);
      after = &Sampled(y + 2 < h_ ? y + 2 : next);
    }
    const double u = Row.Fraction;
    for (std::size_t k = 0; k < columns_.size(); ++k) {
      const double area = columns_[k].Width * Row.Width;
      double* sum = &Sums[columns_[k].Dest * kChannels];
      for (std::int32_t ch = 0; ch < kChannels; ++ch) {
        const std::size_t i = k * kChannels + ch;
        double v = cur[i];
        if (acrossY_) v = bicubic_ ? Cubic((*prev)[i], v, (*below)[i], (*after)[i], u) : (1 - u) * v + u * (*below)[i];
        sum[ch] += v * area;
      }
    }
  }

 private:
  struct Slot {
    std::int32_t Row = -1;
    std::vector<double> Values;
  };
  TRKBaseBitmap* source_;
  std::int32_t w_, h_;
  bool bicubic_, acrossX_, acrossY_;
  std::vector<TAreaCell> columns_;
  std::array<Slot, 4> slots_;
};

}  // namespace

void _RKQResample(TRKBaseBitmap* Source, TRKBaseBitmap* Dest, std::int32_t Mode, const TRKProgressEvent& OnProgress,
                  TObject* Sender) {
  if (Source->GetPixelFormat() != rk24RGB || Dest->GetBitCount() != 24) return;
  const std::int32_t w = Source->GetWidth(), h = Source->GetHeight(), w2 = Dest->GetWidth(), h2 = Dest->GetHeight();
  if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0) return;
  const double bx = static_cast<double>(w) / w2, by = static_cast<double>(h) / h2;
  TAreaResampler sampler(Source, Mode == kAreaBicubic, bx, by, w2);
  const double scale = 1 / (bx * by);
  std::vector<double> sums(static_cast<std::size_t>(w2) * kChannels, 0.0);
  std::vector<std::uint8_t> row(sums.size());
  for (const TAreaCell& segment : OverlayCells(h, h2, by)) {
    sampler.Accumulate(segment, sums);
    if (!segment.ClosesDest) continue;
    for (std::size_t i = 0; i < sums.size(); ++i) row[i] = static_cast<std::uint8_t>(blimit(WholePart(sums[i] * scale)));
    std::copy(row.begin(), row.end(), Dest->GetScanLine(segment.Dest));
    std::fill(sums.begin(), sums.end(), 0.0);
    ReportProgress(OnProgress, Sender, static_cast<double>(segment.Dest + 1) / h2 * 100);
  }
}
