#include "imaging/processing/geometry/FilteredResample.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/AreaResample.h"
#include "imaging/processing/geometry/LinearResample.h"
#include "imaging/processing/geometry/PixelRuns.h"
#include "imaging/processing/geometry/ResampleContributors.h"
#include "imaging/processing/geometry/ResampleRows.h"
#include "imaging/processing/geometry/RowBands.h"
#include "imaging/processing/geometry/RowResamplers.h"
#include "imaging/processing/geometry/VerticalPass.h"
#include "imaging/processing/geometry/WeightedDivision.h"

namespace {

// The divisors of a row of sums with Channels sums per destination index, and the places
// whose lists have no reciprocal.
struct TRowDivisors {
  std::vector<std::int32_t> Total;
  std::vector<float> Inverse;
  std::vector<std::int32_t> Exact;
};

TRowDivisors RowDivisors(const TContributors& c, std::int32_t Channels) {
  TRowDivisors d;
  for (std::size_t i = 0; i < c.Total.size(); ++i)
    for (std::int32_t ch = 0; ch < Channels; ++ch) {
      if (c.Inverse[i] == 0) d.Exact.push_back(static_cast<std::int32_t>(d.Total.size()));
      d.Total.push_back(c.Total[i]);
      d.Inverse.push_back(c.Inverse[i]);
    }
  return d;
}

// Every sum of the row divided: all the quick way, then the few without a reciprocal again
// the plain way.
[[gnu::target_clones("avx2", "default")]] void NormaliseRow(const std::int32_t* Sums, const TRowDivisors& d,
                                                            std::uint8_t* out) {
  const std::size_t n = d.Total.size();
  const std::int32_t* total = d.Total.data();
  const float* inverse = d.Inverse.data();
  for (std::size_t j = 0; j < n; ++j) out[j] = NormaliseQuick(Sums[j], total[j], inverse[j]);
  for (const std::int32_t j : d.Exact) out[j] = Normalise(Sums[j], total[j]);
}

void HorizontalSums1(const TContributors& c, const std::uint8_t* in, std::int32_t* sums) {
  const auto to = static_cast<std::int32_t>(c.Total.size());
  for (std::int32_t i = 0; i < to; ++i) {
    sums[i] = 0;
    for (std::int32_t k = c.Start[i]; k < c.Start[i + 1]; ++k) sums[i] += c.Weight[k] * in[c.Index[k]];
  }
}

// The most source rows one destination row reads at once, from its lowest to its highest.
std::int32_t WidestWindow(const TContributors& c) {
  std::int32_t widest = 1;
  for (std::size_t r = 0; r + 1 < c.Start.size(); ++r) {
    const auto first = c.Index.begin() + c.Start[r], last = c.Index.begin() + c.Start[r + 1];
    if (first == last) continue;
    const auto [low, high] = std::minmax_element(first, last);
    widest = std::max(widest, *high - *low + 1);
  }
  return widest;
}

// Source rows passed across, kept while the destination rows of one band still read them:
// row y lies in slot y % Slots. The rows any one destination row reads lie within Slots of
// each other, so they never share a slot.
class TAcrossRing {
 public:
  TAcrossRing(std::int32_t Slots, std::size_t RowBytes)
      : bytes_(static_cast<std::size_t>(Slots) * RowBytes), rowBytes_(RowBytes), tags_(Slots, -1) {}

  template <typename TPassAcross>
  const std::uint8_t* Row(std::int32_t y, const TPassAcross& PassAcross) {
    const std::size_t slot = static_cast<std::size_t>(y) % tags_.size();
    std::uint8_t* row = bytes_.data() + slot * rowBytes_;
    if (tags_[slot] != y) {
      PassAcross(y, row);
      tags_[slot] = y;
    }
    return row;
  }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t rowBytes_;
  std::vector<std::int32_t> tags_;
};

}  // namespace

// Each band of destination rows passes the source rows it reads across into a ring of a few
// rows and makes its rows from there, in place where the sink allows: no intermediate
// image, no copy of the result.
void ResampleKernelRows(const TRowSource& Source, const TRowSink& Dest, const TFilterEntry& Filter,
                  const TRKProgressEvent& OnProgress, TObject* Sender) {
  const std::int32_t w = Source.Width, h = Source.Height, w2 = Dest.Width, h2 = Dest.Height, ch = Source.Channels;
  if (w <= 0 || h <= 0 || (w < 2 && h < 2) || w2 <= 0 || h2 <= 0) return;
  const double per = 100.0 / (h + w2 + 0.5);
  const std::size_t rowBytes = static_cast<std::size_t>(w2) * ch;
  const TContributors across = BuildContributors(w, w2, Filter);
  std::optional<TPixelRuns> runs;
  if (ch == 3) runs.emplace(across, w);
  const TRowDivisors divisors = RowDivisors(across, ch);
  const TContributors down = BuildContributors(h, h2, Filter);
  const std::int32_t slots = WidestWindow(down);
  // Progress counts source rows passed across, then destination columns, as two passes
  // would: the rows below the highest one read so far, and columns for the share of
  // destination rows done once every source row is counted.
  std::function<void(std::int32_t)> done;
  if (OnProgress)
    done = [&, across = std::int32_t{0}, columns = std::int32_t{0}, before = std::int32_t{0}](
               std::int32_t rows) mutable {
      std::int32_t reached = across;
      for (std::int32_t k = down.Start[before]; k < down.Start[rows]; ++k) reached = std::max(reached, down.Index[k] + 1);
      before = rows;
      if (rows == h2) reached = h;
      while (across < reached) ReportProgress(OnProgress, Sender, ++across * per);
      if (across < h) return;
      const auto wanted = static_cast<std::int32_t>(std::int64_t{rows} * w2 / h2);
      while (columns < wanted) ReportProgress(OnProgress, Sender, (h + ++columns) * per);
    };
  RunRowBands(
      h2, Source.Concurrent && Dest.Concurrent,
      [&](std::int32_t first, std::int32_t last) {
        std::vector<std::uint8_t> scratch, widened;
        std::vector<std::int32_t> sums(rowBytes);
        const auto passAcross = [&](std::int32_t y, std::uint8_t* row) {
          const std::uint8_t* in = Source.Read(y, scratch);
          if (runs)
            runs->Sums(in, widened, sums.data());
          else
            HorizontalSums1(across, in, sums.data());
          NormaliseRow(sums.data(), divisors, row);
        };
        TAcrossRing ring(slots, rowBytes);
        std::vector<const std::uint8_t*> rows;
        std::vector<std::uint8_t> out(Dest.Row ? 0 : rowBytes);
        for (std::int32_t r = first; r < last; ++r) {
          rows.clear();
          for (std::int32_t k = down.Start[r]; k < down.Start[r + 1]; ++k)
            rows.push_back(ring.Row(down.Index[k], passAcross));
          VerticalPassRow(down, r, rows.data(), rowBytes, Dest.Row ? Dest.Row(r) : out.data());
          if (!Dest.Row) Dest.Write(r, out.data());
        }
      },
      done);
}

void _ResampleEx(TRKBaseBitmap* Source, TRKBaseBitmap* Dest, TResampleFilter Filter,
                 const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Source->GetPixelFormat() != rk24RGB || Dest->GetBitCount() != 24) return;
  if (Filter == rfFastLinear)
    _ResampleLinearEx(Source, Dest, OnProgress, Sender);
  else if (Filter == rfBicubic || Filter == rfBilinear)
    _RKQResample(Source, Dest, Filter == rfBicubic ? kAreaBicubic : 0, OnProgress, Sender);
  else if (HasFilterKernel(Filter))
    ResampleKernelRows(RasterRows(Source), RasterSink(Dest), FilterKernel(Filter), OnProgress, Sender);
}

void _Resample1bitEx(TRKBitmap* Source, TRKBitmap* Dest, TResampleFilter Filter) {
  if (Source->PixelFormat != rk1g) return;
  if (IsFastFilter(Filter)) {
    _ResampleLinear1BitEx(Source, Dest, {}, nullptr);
    return;
  }
  if (Dest->PixelFormat != rk24RGB || !HasFilterKernel(Filter)) return;
  ResampleKernelRows(OneBitRows(Source), RasterGreyRows(Dest), FilterKernel(Filter), {}, nullptr);
}

void _ResampleAlpha(TRKMask* Source, TRKMask* Dest, TResampleFilter Filter) {
  if (Source->BitsPerPixel != 8 || Dest->BitsPerPixel != 8) return;
  if (IsFastFilter(Filter)) {
    _ResampleLinearAlpha(Source, Dest, {}, nullptr);
    return;
  }
  if (!HasFilterKernel(Filter)) return;
  ResampleKernelRows(MaskRows(Source), MaskSink(Dest), FilterKernel(Filter), {}, nullptr);
}

void _ResampleAlphaEx(TRKBitmap* Source, TRKBitmap* Dest, TResampleFilter Filter) {
  TRKMask from, to;
  Source->CopyToTRKMask(&from);
  to.AllocateBits(Dest->Width, Dest->Height, 8);
  _ResampleAlpha(&from, &to, Filter);
  Dest->CopyFromTRKMask(&to);
}
