/*
 * Resizes 24-bit rasters, 8-bit masks and 1-bit rasters in two separable passes.
 * ResampleLinearRows builds one TLinearAxis per direction, which tells for each destination index
 * which source pixels to read. The first pass brings the source rows to the target width in an
 * intermediate buffer, and the second combines rows of that buffer into destination rows. Each
 * direction has its own mode, so an image may be averaged across and interpolated down. The public
 * functions check formats, copy at equal size, and send a 1-bit source that shrinks both ways to
 * the filtered reduction instead.
 */
#include "imaging/processing/geometry/LinearResample.h"

#include <algorithm>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/OneBitReduce.h"
#include "imaging/processing/geometry/ResampleRows.h"
#include "imaging/processing/geometry/RowResamplers.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

// Fractions have 17 bits: a position between two pixels is 0 .. kResampleOne - 1.
constexpr std::int32_t kResampleFractionBits = 17;
constexpr double kResampleOne = 1 << kResampleFractionBits;

// Copy passes pixels through, Interpolate blends two neighbours and Reduce averages a run; one
// mode holds for a whole direction.
enum class TAxisMode { Copy, Interpolate, Reduce };

// A reduction averages a run of n pixels as Sum * ceil(2^40 / n) >> 40 rather than Sum / n:
// the quotient is the same for every sum of at most 255 n while n < 65536 (255 n^2 < 2^40),
// and a multiply costs a fraction of a division. Longer runs divide.
constexpr int kReciprocalShift = 40;
constexpr std::int32_t kLongestReciprocalRun = 65535;

std::uint64_t ReciprocalOf(std::int32_t Run) {
  // Rounding up matters: for a run of 3 and a sum of 765, the factor 366503875926 gives 255, while
  // 366503875925 would give 254. A result of 0 tells Average to divide.
  return Run <= kLongestReciprocalRun ? ((std::uint64_t{1} << kReciprocalShift) + Run - 1) / Run : 0;
}

inline std::uint8_t Average(std::uint32_t Sum, std::int32_t Run, std::uint64_t Reciprocal) {
  return static_cast<std::uint8_t>(Reciprocal != 0 ? (Sum * Reciprocal) >> kReciprocalShift : Sum / Run);
}

// Per destination index: the first source index, the fraction towards the next one
// (interpolation), and the last source index of the run and its reciprocal (reduction).
struct TLinearAxis {
  TAxisMode Mode = TAxisMode::Copy;
  std::vector<std::int32_t> First, Fraction, Last;
  std::vector<std::uint64_t> Reciprocal;

  std::int32_t Run(std::size_t j) const { return Last[j] - First[j] + 1; }
};

// Slack is added before truncating the run's end: the columns have it, the rows do not.
TLinearAxis BuildAxis(std::int32_t From, std::int32_t To, TAxisMode Mode, double Slack) {
  TLinearAxis a;
  a.Mode = Mode;
  const double scale = static_cast<double>(To) / From;
  a.First.resize(To);
  a.Fraction.resize(To);
  a.Last.resize(To);
  a.Reciprocal.resize(To);
  for (std::int32_t j = 0; j < To; ++j) {
    // From 4 to 8 pixels, index 3 maps to position 1.5: First is 1 and Fraction is 65536, half of
    // the 17-bit range.
    const double c = j / scale;
    a.First[j] = static_cast<std::int32_t>(c);
    a.Fraction[j] = static_cast<std::int32_t>((c - a.First[j]) * kResampleOne);
    // A run ends on the pixel where the next index starts, so neighbouring runs can share it: 10
    // to 4 gives 0..2, then 2..5. Without the limit of To - 1 the last index would end at From,
    // one past the last pixel. The slack lets a quotient that rounding left just under a whole
    // number still reach it.
    a.Last[j] = static_cast<std::int32_t>(std::min(j + 1, To - 1) / scale + Slack);
    a.Reciprocal[j] = ReciprocalOf(a.Run(j));
  }
  return a;
}

TAxisMode ModeOf(std::int32_t From, std::int32_t To, bool AlwaysInterpolate) {
  // A scale of exactly 1 keeps that direction's pixels as they are.
  if (From == To) return TAxisMode::Copy;
  // With AlwaysInterpolate a shrinking direction also blends two neighbours instead of averaging
  // its run.
  return AlwaysInterpolate || To > From ? TAxisMode::Interpolate : TAxisMode::Reduce;
}

inline std::uint8_t Interpolate(std::int32_t a, std::int32_t b, std::int32_t Fraction) {
  // The product stays within 255 * 131071, which fits 32 bits. The shift rounds down for negative
  // differences too, so going from 10 to 9 at fraction 1 already gives 9.
  return static_cast<std::uint8_t>(a + (((b - a) * Fraction) >> kResampleFractionBits));
}

// Rasters hand out one or three bytes per pixel; a fixed count lets the sums stay in registers.
template <std::int32_t Channels>
void ReduceRow(const TLinearAxis& x, const std::uint8_t* in, std::uint8_t* out) {
  for (std::size_t j = 0; j < x.First.size(); ++j, out += Channels) {
    const std::uint8_t* a = in + static_cast<std::size_t>(x.First[j]) * Channels;
    const std::int32_t n = x.Run(j);
    // 32 bits hold the sum of up to 16843009 pixels of value 255.
    std::uint32_t sum[Channels] = {};
    for (std::int32_t k = 0; k < n; ++k, a += Channels)
      for (std::int32_t c = 0; c < Channels; ++c) sum[c] += a[c];
    for (std::int32_t c = 0; c < Channels; ++c) out[c] = Average(sum[c], n, x.Reciprocal[j]);
  }
}

void InterpolateRow(const TLinearAxis& x, std::int32_t Channels, std::int32_t SourceWidth, const std::uint8_t* in,
                    std::uint8_t* out) {
  for (std::size_t j = 0; j < x.First.size(); ++j, out += Channels) {
    const std::uint8_t* a = in + static_cast<std::size_t>(x.First[j]) * Channels;
    // The last source pixel has no right neighbour, so it is blended with itself rather than with
    // bytes past the row.
    const std::uint8_t* b = in + static_cast<std::size_t>(std::min(x.First[j] + 1, SourceWidth - 1)) * Channels;
    for (std::int32_t c = 0; c < Channels; ++c) out[c] = Interpolate(a[c], b[c], x.Fraction[j]);
  }
}

void HorizontalRow(const TLinearAxis& x, std::int32_t Channels, std::int32_t SourceWidth, const std::uint8_t* in,
                   std::uint8_t* out) {
  // The caller handles Copy itself; here it would fall through to the reduction. Any channel count
  // other than 1 is taken as 3.
  if (x.Mode == TAxisMode::Interpolate)
    InterpolateRow(x, Channels, SourceWidth, in, out);
  else if (Channels == 1)
    ReduceRow<1>(x, in, out);
  else
    ReduceRow<3>(x, in, out);
}

// Sum is scratch of RowBytes entries.
void VerticalRow(const TLinearAxis& y, std::int32_t j, std::int32_t SourceHeight, const std::uint8_t* rows,
                 std::size_t RowBytes, std::vector<std::uint32_t>& Sum, std::uint8_t* out) {
  const std::uint8_t* a = rows + y.First[j] * RowBytes;
  if (y.Mode == TAxisMode::Interpolate) {
    const std::uint8_t* b = rows + std::min(y.First[j] + 1, SourceHeight - 1) * RowBytes;
    const std::int32_t g = y.Fraction[j];
    for (std::size_t i = 0; i < RowBytes; ++i) out[i] = Interpolate(a[i], b[i], g);
    return;
  }
  const std::int32_t n = y.Run(j);
  // Copying the first row replaces what the previous destination row left in Sum, so no clearing
  // is needed. The other rows are then added one whole row at a time.
  std::copy_n(a, RowBytes, Sum.begin());
  for (std::int32_t k = 1; k < n; ++k) {
    const std::uint8_t* row = a + k * RowBytes;
    for (std::size_t i = 0; i < RowBytes; ++i) Sum[i] += row[i];
  }
  for (std::size_t i = 0; i < RowBytes; ++i) out[i] = Average(Sum[i], n, y.Reciprocal[j]);
}

bool SameDimensions(std::int32_t w, std::int32_t h, std::int32_t w2, std::int32_t h2) { return w == w2 && h == h2; }

}  // namespace

void ResampleLinearRows(const TRowSource& Source, const TRowSink& Dest, bool AlwaysInterpolate,
                        const TRKProgressEvent& OnProgress, TObject* Sender) {
  const std::int32_t w = Source.Width, h = Source.Height, w2 = Dest.Width, h2 = Dest.Height, ch = Source.Channels;
  if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0) return;
  const TLinearAxis x = BuildAxis(w, w2, ModeOf(w, w2, AlwaysInterpolate), 1e-10);
  const TLinearAxis y = BuildAxis(h, h2, ModeOf(h, h2, AlwaysInterpolate), 0);
  const std::size_t rowBytes = static_cast<std::size_t>(w2) * ch;
  // All h source rows are kept at the target width, so memory grows with source height times
  // destination width.
  std::vector<std::uint8_t> middle(rowBytes * h);
  // The extra half keeps the last report under 100: with 100 rows in and 100 out it is 199 /
  // 200.5, about 99.25.
  const double per = 100.0 / (h + h2 + 0.5);
  std::function<void(std::int32_t)> done;
  if (OnProgress)
    done = [&, next = std::int32_t{0}](std::int32_t rows) mutable {
      for (; next < rows; ++next) ReportProgress(OnProgress, Sender, per * next);
    };
  // Bands write separate rows of middle and have their own scratch, so only the source's
  // Concurrent flag matters here; the second pass asks the destination's.
  RunRowBands(
      h, Source.Concurrent,
      [&](std::int32_t first, std::int32_t last) {
        std::vector<std::uint8_t> scratch;
        for (std::int32_t d = first; d < last; ++d) {
          const std::uint8_t* in = Source.Read(d, scratch);
          std::uint8_t* out = middle.data() + rowBytes * d;
          if (x.Mode == TAxisMode::Copy)
            std::copy_n(in, rowBytes, out);
          else
            HorizontalRow(x, ch, w, in, out);
        }
      },
      done);
  if (OnProgress)
    done = [&, next = std::int32_t{0}](std::int32_t rows) mutable {
      for (; next < rows; ++next) ReportProgress(OnProgress, Sender, per * (h + next));
    };
  // A destination row may need rows of middle made by different bands, so this pass relies on the
  // first having finished.
  RunRowBands(
      h2, Dest.Concurrent,
      [&](std::int32_t first, std::int32_t last) {
        std::vector<std::uint8_t> row(rowBytes);
        std::vector<std::uint32_t> sum(rowBytes);
        for (std::int32_t j = first; j < last; ++j) {
          if (y.Mode == TAxisMode::Copy) {
            Dest.Write(j, middle.data() + rowBytes * j);
            continue;
          }
          VerticalRow(y, j, h, middle.data(), rowBytes, sum, row.data());
          Dest.Write(j, row.data());
        }
      },
      done);
}


void _ResampleLinearEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest, const TRKProgressEvent& OnProgress,
                       TObject* Sender) {
  if (Source->GetBitCount() != 24 || Dest->GetBitCount() != 24) return;
  if (SameDimensions(Source->GetWidth(), Source->GetHeight(), Dest->GetWidth(), Dest->GetHeight())) {
    Dest->Assign(Source);
    return;
  }
  ResampleLinearRows(RasterRows(Source), RasterSink(Dest), false, OnProgress, Sender);
}

void _ResampleLinearAlpha(TRKMask* Source, TRKMask* Dest, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Source->BitsPerPixel != 8 || Dest->BitsPerPixel != 8) return;
  if (SameDimensions(Source->Width, Source->Height, Dest->Width, Dest->Height)) {
    Dest->Assign(Source);
    return;
  }
  ResampleLinearRows(MaskRows(Source), MaskSink(Dest), false, OnProgress, Sender);
}

void _ResampleLinear1BitEx(TRKBitmap* Source, TRKBitmap* Dest, const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Source->PixelFormat != rk1g) return;
  // This test comes before the destination's format check, so a copy at equal size does not
  // require an rk24RGB destination.
  if (SameDimensions(Source->Width, Source->Height, Dest->Width, Dest->Height)) {
    Dest->Assign(Source);
    return;
  }
  if (Dest->PixelFormat != rk24RGB) return;
  if (Dest->Width >= Source->Width || Dest->Height >= Source->Height)
    ResampleLinearRows(OneBitRows(Source), RasterGreyRows(Dest), true, OnProgress, Sender);
  else
    _SubResample1bitFilteredEx(Source, 0, 0, Source->Width - 1, Source->Height - 1, Dest);
}
