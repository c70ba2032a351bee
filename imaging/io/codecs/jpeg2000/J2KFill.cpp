#include "imaging/io/codecs/jpeg2000/J2KFill.h"

#include <algorithm>

#include "imaging/io/codecs/jpeg2000/J2KYCbCr.h"

namespace {

// Where each raster column (or row) lies in one component: the component's sample index,
// measured from the image's origin on the reference grid; 0 outside the component.
std::vector<std::int32_t> SampleIndexes(std::int32_t count, OPJ_UINT32 imageOrigin, OPJ_UINT32 step,
                                        OPJ_UINT32 componentOrigin, OPJ_UINT32 componentSize) {
  std::vector<std::int32_t> at(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t v = (std::int64_t{imageOrigin} + i) / std::max<OPJ_UINT32>(step, 1) - componentOrigin;
    at[static_cast<std::size_t>(i)] = v < 0 || v >= componentSize ? 0 : static_cast<std::int32_t>(v);
  }
  return at;
}

// A channel's depth: that of the palette column its mapping gave it, else its component's.
OPJ_UINT32 PrecisionOf(const TJ2KChannelSource& source, const opj_image_comp_t& comp) {
  return source.Precision != 0 ? source.Precision : comp.prec;
}

// One channel seen from a band of raster rows: its component's samples at each position, in
// 8 bits, through its palette if it has one. Left and Top are the band's origin on the
// reference grid.
struct TJ2KChannel {
  const opj_image_comp_t& c;
  const std::vector<std::uint8_t>& palette;
  OPJ_UINT32 prec;
  bool sgnd;
  std::vector<std::int32_t> xs, ys;

  TJ2KChannel(const opj_image_comp_t& comp, const TJ2KChannelSource& source, OPJ_UINT32 left, OPJ_UINT32 top,
              std::int32_t w, std::int32_t rows)
      : c(comp), palette(source.Palette), prec(PrecisionOf(source, comp)),
        sgnd(source.Precision != 0 ? source.Signed : comp.sgnd != 0), xs(SampleIndexes(w, left, comp.dx, comp.x0, comp.w)),
        ys(SampleIndexes(rows, top, comp.dy, comp.y0, comp.h)) {}

  // The component's samples that raster row y of the band takes.
  const OPJ_INT32* Row(std::int32_t y) const {
    return c.data + static_cast<std::size_t>(ys[static_cast<std::size_t>(y)]) * c.w;
  }

  std::uint8_t At(const OPJ_INT32* row, std::int32_t x) const {
    const OPJ_INT32 sample = row[xs[static_cast<std::size_t>(x)]];
    if (palette.empty()) return J2KEightBits(sample, prec, sgnd);
    // Indexes beyond the palette take its nearest entry.
    return palette[static_cast<std::size_t>(std::clamp<std::int64_t>(sample, 0, static_cast<std::int64_t>(palette.size()) - 1))];
  }
};

std::uint8_t Clamp(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }


}  // namespace

bool J2KFillRows(const TJ2KRasterFill& f, const opj_image_t& image, std::int32_t first, std::int32_t rows,
              std::int32_t column, std::int32_t columns, bool& aborting) {
  std::vector<TJ2KChannel> ch;
  for (std::int32_t i = 0; i < f.channels; ++i) {
    const TJ2KChannelSource& source = f.sources[static_cast<std::size_t>(i)];
    const opj_image_comp_t* comp = source.Component < image.numcomps ? &image.comps[source.Component] : nullptr;
    const OPJ_UINT32 prec = comp ? PrecisionOf(source, *comp) : 0;
    if (!comp || !comp->data || comp->w == 0 || comp->h == 0 || prec < 1 || prec > 31) {
      aborting = true;
      return false;
    }
    ch.emplace_back(*comp, source, f.left + static_cast<OPJ_UINT32>(column), f.top + static_cast<OPJ_UINT32>(first),
                    columns, rows);
  }
  const TJ2KYCbCrTables& t = J2KYCbCrTables();
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::int32_t y = first + r;
    TRGB* px = f.bits ? nullptr : reinterpret_cast<TRGB*>(f.bitmap.GetScanLine(y)) + column;
    const OPJ_INT32* rowA = ch[0].Row(r);
    if (f.space == TJ2KSpace::Grey) {
      for (std::int32_t x = 0; x < columns; ++x) {
        const std::uint8_t v = ch[0].At(rowA, x);
        if (f.bits) {
          f.bitmap.SetPixels_rk1g(column + x, y, v != 0);
        } else {
          px[x] = TRGB{v, v, v};
        }
      }
      continue;
    }
    const OPJ_INT32 *rowB = ch[1].Row(r), *rowC = ch[2].Row(r);
    for (std::int32_t x = 0; x < columns; ++x) {
      const std::uint8_t a = ch[0].At(rowA, x), b = ch[1].At(rowB, x), c = ch[2].At(rowC, x);
      if (f.space == TJ2KSpace::Rgb) {
        px[x] = TRGB{c, b, a};
      } else {
        px[x] = TRGB{Clamp(a + t.CbToB[b]), Clamp(a + t.CbToG[b] + t.CrToG[c]), Clamp(a + t.CrToR[c])};
      }
    }
  }
  return true;
}

bool J2KReportRows(std::int32_t first, std::int32_t rows, TProgressRec& Progress, const bool& aborting) {
  for (std::int32_t y = first; y < first + rows; ++y) {
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(y * Progress.Per1));
    if (aborting) return false;
  }
  return true;
}
