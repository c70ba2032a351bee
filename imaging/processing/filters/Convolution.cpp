#include "imaging/processing/filters/Convolution.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/WorkerRows.h"
#include "imaging/processing/filters/RowUnits.h"

const TGraphFilter RKFiltPres[9] = {
    {{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}, 0},          // fpNone
    {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 9},          // fpBlur
    {{{1, 1, 1}, {1, -8, 1}, {1, 1, 1}}, 1},         // fpEdge
    {{{-1, 0, 1}, {-1, 1, 1}, {-1, 0, 1}}, 1},       // fpEmboss
    {{{0, -1, 0}, {-1, 5, -1}, {0, -1, 0}}, 1},      // fpHighPass1
    {{{-1, -1, -1}, {-1, 9, -1}, {-1, -1, -1}}, 1},  // fpHighPass2
    {{{1, -2, 1}, {-2, 5, -2}, {1, -2, 1}}, 1},      // fpHighPass3
    {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 10},         // LowPass1
    {{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}, 16},         // LowPass2
};

namespace {

// The quotient is exact in double: a quotient that matters lies in 0 .. 256, where doubles
// resolve far finer than 1 / |Divisor|, and any other one clamps to 0 or 255 either way.
std::uint8_t Quotient(std::int64_t Sum, std::int32_t Divisor) {
  if (Divisor == 1) return static_cast<std::uint8_t>(std::clamp<std::int64_t>(Sum, 0, 255));
  const double q = std::trunc(static_cast<double>(Sum) / Divisor);
  return static_cast<std::uint8_t>(std::clamp(q, 0.0, 255.0));
}

struct TRowTriple {
  const std::uint8_t* Row[3];
};

// Samples First .. End - 1 of a row whose neighbours lie Stride bytes to each side.
void InnerSamples64(const TRowTriple& Rows, std::uint8_t* Out, std::int32_t First, std::int32_t End,
                    std::int32_t Stride, const std::int64_t (&v)[9], std::int32_t Divisor) {
  const std::uint8_t *a = Rows.Row[0], *b = Rows.Row[1], *c = Rows.Row[2];
  for (std::int32_t i = First; i < End; ++i) {
    const std::int64_t sum = v[0] * a[i - Stride] + v[1] * a[i] + v[2] * a[i + Stride] + v[3] * b[i - Stride] +
                             v[4] * b[i] + v[5] * b[i + Stride] + v[6] * c[i - Stride] + v[7] * c[i] +
                             v[8] * c[i + Stride];
    Out[i] = Quotient(sum, Divisor);
  }
}

// Held / Divisor for Held in 0 .. 32767, as a multiply and a shift, which vector units do
// many times faster than a division. With l = ceil(log2 Divisor), the multiplier
// ceil(2^(15 + l) / Divisor) fits 16 bits and exceeds 2^(15 + l) / Divisor by less than 1,
// which moves Held / Divisor up by less than 2^15 / 2^(15 + l) <= 1 / Divisor: never past the
// next integer. A divisor above 32767 leaves every quotient 0.
class TWordQuotient {
 public:
  explicit TWordQuotient(std::int64_t Divisor) {
    if (Divisor > 32767) return;
    std::uint32_t l = 0;
    while ((std::int64_t{1} << l) < Divisor) ++l;
    shift_ = 15 + l;
    multiplier_ = static_cast<std::uint32_t>(((std::int64_t{1} << shift_) + Divisor - 1) / Divisor);
  }
  std::uint8_t operator()(std::int16_t Held) const {
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(Held) * multiplier_) >> shift_);
  }

 private:
  std::uint32_t multiplier_ = 0, shift_ = 0;
};

// Held / Divisor for Held in 0 .. 2^31 - 1, exact in double: a true quotient below 256 lies
// at least 1 / Divisor below the next integer, which double resolves.
class TDoubleQuotient {
 public:
  explicit TDoubleQuotient(std::int64_t Divisor) : divisor_(static_cast<double>(Divisor)) {}
  std::uint8_t operator()(std::int32_t Held) const {
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(static_cast<double>(Held) / divisor_));
  }

 private:
  double divisor_;
};

// Sums of the common kernels fit a narrow type (int16 or int32). They are turned toward a
// positive divisor and held to 0 .. 256 |Divisor| - 1, where the quotient is the byte, so
// that one loop without branches serves every divisor.
template <typename Sum, typename Quotient>
[[gnu::always_inline]] inline void NarrowSamples(const TRowTriple& Rows, std::uint8_t* Out, std::int32_t First,
                                                 std::int32_t End, std::int32_t Stride, const Sum (&v)[9],
                                                 std::int32_t Divisor) {
  const std::uint8_t *a = Rows.Row[0], *b = Rows.Row[1], *c = Rows.Row[2];
  const auto sign = static_cast<Sum>(Divisor < 0 ? -1 : 1);
  const std::int64_t magnitude = std::llabs(std::int64_t{Divisor});
  const auto top = static_cast<Sum>(std::min<std::int64_t>(256 * magnitude - 1, std::numeric_limits<Sum>::max()));
  const Quotient quotient(magnitude);
  for (std::int32_t i = First; i < End; ++i) {
    // Wrapping in Sum is impossible (the caller checked the kernel); the narrowing cast lets
    // the loop run in lanes of Sum's width.
    const auto sum = static_cast<Sum>(v[0] * a[i - Stride] + v[1] * a[i] + v[2] * a[i + Stride] +
                                      v[3] * b[i - Stride] + v[4] * b[i] + v[5] * b[i + Stride] +
                                      v[6] * c[i - Stride] + v[7] * c[i] + v[8] * c[i + Stride]);
    Out[i] = quotient(std::clamp(static_cast<Sum>(sign * sum), Sum{0}, top));
  }
}

// Wider vector units where the processor has them.
[[gnu::target_clones("avx2", "default")]] void InnerSamples16(const TRowTriple& Rows, std::uint8_t* Out,
                                                               std::int32_t First, std::int32_t End, std::int32_t Stride,
                                                               const std::int16_t (&v)[9], std::int32_t Divisor) {
  NarrowSamples<std::int16_t, TWordQuotient>(Rows, Out, First, End, Stride, v, Divisor);
}

[[gnu::target_clones("avx2", "default")]] void InnerSamples32(const TRowTriple& Rows, std::uint8_t* Out,
                                                               std::int32_t First, std::int32_t End, std::int32_t Stride,
                                                               const std::int32_t (&v)[9], std::int32_t Divisor) {
  NarrowSamples<std::int32_t, TDoubleQuotient>(Rows, Out, First, End, Stride, v, Divisor);
}

template <typename Acc>
void InnerSamples(const TRowTriple& Rows, std::uint8_t* Out, std::int32_t First, std::int32_t End, std::int32_t Stride,
                  const Acc (&v)[9], std::int32_t Divisor) {
  if constexpr (std::is_same_v<Acc, std::int16_t>)
    InnerSamples16(Rows, Out, First, End, Stride, v, Divisor);
  else if constexpr (std::is_same_v<Acc, std::int32_t>)
    InnerSamples32(Rows, Out, First, End, Stride, v, Divisor);
  else
    InnerSamples64(Rows, Out, First, End, Stride, v, Divisor);
}

// One output row of samples; Channels bytes per pixel, columns x1 .. xe. Acc holds any sum
// of the kernel (see SumWidth).
template <typename Acc>
void ConvolveRow(const TRowTriple& Rows, std::uint8_t* Out, std::int32_t x1, std::int32_t xe, std::int32_t Width,
                 std::int32_t Channels, const TGraphFilter& Filter, std::int32_t Divisor) {
  Acc v[9];
  for (int k = 0; k < 9; ++k) v[k] = static_cast<Acc>(Filter.Values[k / 3][k % 3]);
  auto edgePixel = [&](std::int32_t x) {
    const std::int32_t xl = std::max(x - 1, 0) * Channels, xm = x * Channels,
                       xr = std::min(x + 1, Width - 1) * Channels;
    for (std::int32_t c = 0; c < Channels; ++c) {
      std::int64_t s = 0;
      for (int r = 0; r < 3; ++r)
        s += v[r * 3] * Rows.Row[r][xl + c] + v[r * 3 + 1] * Rows.Row[r][xm + c] + v[r * 3 + 2] * Rows.Row[r][xr + c];
      Out[(x - x1) * Channels + c] = Quotient(s, Divisor);
    }
  };
  const std::int32_t inner1 = std::max(x1, 1), innerE = std::min(xe, Width - 2);
  for (std::int32_t x = x1; x <= xe && x < inner1; ++x) edgePixel(x);
  if (inner1 <= innerE) {
    // Away from the left and right edges every sample's neighbours lie Channels bytes to
    // each side, so the row is one flat loop over its bytes.
    const std::int32_t first = inner1 * Channels, end = (innerE + 1) * Channels;
    InnerSamples<Acc>(Rows, Out - x1 * Channels, first, end, Channels, v, Divisor);
  }
  for (std::int32_t x = std::max(inner1, innerE + 1); x <= xe; ++x) edgePixel(x);
}

enum class TSumWidth : std::uint8_t { Bits16, Bits32, Bits64 };

// The narrowest type that holds every sum of the kernel: the more lanes, the faster.
TSumWidth SumWidth(const TGraphFilter& Filter) {
  std::int64_t total = 0;
  for (const auto& row : Filter.Values)
    for (std::int32_t w : row) total += std::llabs(w);
  if (total * 255 <= std::numeric_limits<std::int16_t>::max()) return TSumWidth::Bits16;
  if (total * 255 <= std::numeric_limits<std::int32_t>::max()) return TSumWidth::Bits32;
  return TSumWidth::Bits64;
}

void ConvolveRowIn(TSumWidth Width, const TRowTriple& Rows, std::uint8_t* Out, std::int32_t x1, std::int32_t xe,
                   std::int32_t RasterWidth, std::int32_t Channels, const TGraphFilter& Filter, std::int32_t Divisor) {
  switch (Width) {
    case TSumWidth::Bits16:
      return ConvolveRow<std::int16_t>(Rows, Out, x1, xe, RasterWidth, Channels, Filter, Divisor);
    case TSumWidth::Bits32:
      return ConvolveRow<std::int32_t>(Rows, Out, x1, xe, RasterWidth, Channels, Filter, Divisor);
    case TSumWidth::Bits64:
      return ConvolveRow<std::int64_t>(Rows, Out, x1, xe, RasterWidth, Channels, Filter, Divisor);
  }
}

// Result rows held back from the raster because a neighbouring band may still read the
// source row they replace: each band's first and last rows.
class TDeferredRows {
 public:
  void Hold(std::int32_t Row, std::vector<std::uint8_t> Bytes) {
    const std::lock_guard<std::mutex> guard(lock_);
    rows_.push_back({Row, std::move(Bytes)});
  }
  // Writes the rows above Limit at column offset Offset; no band reads those any more.
  void WriteAbove(TRKBitmap* Bitmap, std::int32_t Limit, std::int32_t Offset) {
    const auto written = [&](const THeld& held) {
      if (held.Row >= Limit) return false;
      std::uint8_t* row = Bitmap->GetRow(held.Row);
      std::copy(held.Bytes.begin(), held.Bytes.end(), row + Offset);
      Bitmap->FreeRow(held.Row);
      return true;
    };
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), written), rows_.end());
  }

 private:
  struct THeld {
    std::int32_t Row;
    std::vector<std::uint8_t> Bytes;
  };
  std::mutex lock_;
  std::vector<THeld> rows_;
};

// Progress, when given, takes the factor per row and reports after each.
//
// Each result row is written in place. Within a band the source rows a sum still needs wait
// in a ring of two copies; the rows at a band's edges, which the neighbouring bands read,
// stay untouched until those are done.
void ApplyFilterRows(TRKBitmap* Bitmap, const TGraphFilter& Filter, std::int32_t x1, std::int32_t y1,
                     std::int32_t x2, std::int32_t y2, std::int32_t Channels, TProgressRec* Progress) {
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (r.Empty()) return;
  const std::int32_t divisor = Filter.Divisor == 0 ? 1 : Filter.Divisor;
  const std::int32_t xe = r.x2 - 1, rows = r.y2 - r.y1, width = Bitmap->Width, height = Bitmap->Height;
  const TSumWidth sumWidth = SumWidth(Filter);
  // The source columns that the sums reach, and where the results go in a row.
  const std::int32_t spanFirst = std::max(r.x1 - 1, 0) * Channels, spanEnd = std::min(xe + 2, width) * Channels;
  const std::int32_t outOffset = r.x1 * Channels, outBytes = (r.x2 - r.x1) * Channels;
  TDeferredRows deferred;
  auto work = [&](std::int32_t first, std::int32_t last) {
    std::vector<std::uint8_t> ring(static_cast<std::size_t>(2) * width * Channels);
    for (std::int32_t i = first; i < last; ++i) {
      const std::int32_t y = r.y1 + i;
      const std::int32_t ya = ilimit(y - 1, 0, height - 1), yb = ilimit(y + 1, 0, height - 1);
      std::uint8_t* row = Bitmap->GetRow(y);
      std::uint8_t* mid = ring.data() + static_cast<std::size_t>(i % 2) * width * Channels;
      std::copy(row + spanFirst, row + spanEnd, mid + spanFirst);
      // The row above is this band's previous source row, or one no band has written yet.
      const bool aboveInRing = ya != y && i > first;
      const std::uint8_t* above = ya == y ? mid
                                  : aboveInRing ? ring.data() + static_cast<std::size_t>((i - 1) % 2) * width * Channels
                                                : Bitmap->GetRow(ya);
      const std::uint8_t* below = yb == y ? mid : Bitmap->GetRow(yb);
      const bool edge = i == first || i == last - 1;
      std::vector<std::uint8_t> held(edge ? static_cast<std::size_t>(outBytes) : 0);
      std::uint8_t* out = edge ? held.data() : row + outOffset;
      const TRowTriple triple{{above, mid, below}};
      ConvolveRowIn(sumWidth, triple, out, r.x1, xe, width, Channels, Filter, divisor);
      if (edge) deferred.Hold(y, std::move(held));
      if (yb != y) Bitmap->FreeRow(yb);
      if (ya != y && !aboveInRing) Bitmap->FreeRow(ya);
      Bitmap->FreeRow(y);
    }
  };
  std::function<void(std::int32_t)> rowDone;
  if (Progress) {
    Progress->Per1 = 100.0 / (rows - 0.5);
    if (Progress->OnProgress)
      rowDone = [&](std::int32_t row) {
        // Every band above this row is done: the rows it held back may go.
        deferred.WriteAbove(Bitmap, r.y1 + row, outOffset);
        ProgressRowDone(*Progress, row);
      };
  }
  RunRowUnits(rows, RowsReachableConcurrently(Bitmap), work, rowDone);
  deferred.WriteAbove(Bitmap, r.y2, outOffset);
}

}  // namespace

void _ApplyFilter(TRKBitmap* Bitmap, const TGraphFilter& Filter, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2, TProgressRec& Progress) {
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return;
  ApplyFilterRows(Bitmap, Filter, x1, y1, x2, y2, 3, &Progress);
}

void _ApplyFilter8(TRKBitmap* Bitmap, const TGraphFilter& Filter, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2) {
  if (!Bitmap || Bitmap->PixelFormat != rk8g) return;
  ApplyFilterRows(Bitmap, Filter, x1, y1, x2, y2, 1, nullptr);
}
