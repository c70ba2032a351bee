#include "imaging/io/codecs/jpeg2000/J2KBands.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <utility>

namespace {

// About a quarter of a second's decoding on a slow core: a band costs its rows and, at each
// resolution level, the code-blocks that border it, so that smaller bands cost the whole
// picture much more.
constexpr std::int64_t kBandPixels = 3 << 20;
std::int64_t gBandPixels = kBandPixels;

// The components the raster is made of.
constexpr OPJ_UINT32 kRasterComponents = 3;

}  // namespace

std::uint32_t TJ2KBands::EndOf(std::uint32_t Top, std::uint32_t Bottom) const {
  if (Rows == 0) return Bottom;
  // Bands end on multiples of Rows of the grid, where every component's rows end too.
  return static_cast<std::uint32_t>(std::min<std::int64_t>((Top / Rows + 1) * Rows, Bottom));
}

TJ2KBands J2KPlanBands(const opj_image_t& Image, std::int64_t Tiles, bool Remapped) {
  TJ2KBands bands;
  const std::int64_t w = std::int64_t{Image.x1} - Image.x0, h = std::int64_t{Image.y1} - Image.y0;
  // The library takes a band's bounds as signed numbers.
  if (Tiles != 1 || Remapped || w <= 0 || w * h <= 2 * gBandPixels || Image.x1 > INT32_MAX || Image.y1 > INT32_MAX) {
    return bands;
  }
  // A band's samples are those of its grid rows in every component only when it starts and
  // ends on a row that each component's vertical sampling meets.
  std::int64_t step = 1;
  for (OPJ_UINT32 i = 0; i < std::min(Image.numcomps, kRasterComponents); ++i) {
    step = std::lcm(step, std::int64_t{std::max<OPJ_UINT32>(Image.comps[i].dy, 1)});
  }
  const std::int64_t rows = std::max<std::int64_t>(gBandPixels / w / step, 1) * step;
  if (rows < h) bands.Rows = rows;
  return bands;
}

std::int64_t J2KSetBandPixels(std::int64_t Pixels) { return std::exchange(gBandPixels, Pixels); }
