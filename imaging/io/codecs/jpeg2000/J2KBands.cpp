#include "imaging/io/codecs/jpeg2000/J2KBands.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <numeric>

namespace {

// Half a second's decoding or so on a slow, busy core, a second at worst (the first band,
// which also reads the data). A band costs its rows and, at every resolution level, the rows
// of code-blocks its edges cut, decoded for the bands on both sides, and the library's way of
// decoding part of a tile is slower than its whole-tile way: bands of 256 rows of a
// 12000-pixel-wide picture take two to three times the one call's processor time, and
// smaller bands more.
constexpr std::int64_t kBandPixels = 3 << 20;
std::atomic<std::int64_t> gBandPixels = kBandPixels;

// Band heights are multiples of this many rows, and their edges lie half a band away from
// multiples of the height: at the finest levels they then cut code-blocks (64 samples high
// as a rule) in their middles, which costs less than edges along the code-blocks' rows,
// whose filter margins reach into the rows on both sides.
constexpr std::int64_t kBandAlignment = 64;

}  // namespace

std::uint32_t TJ2KBands::EndOf(std::uint32_t Top, std::uint32_t Bottom) const {
  if (Rows == 0) return Bottom;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(((Top + Offset) / Rows + 1) * Rows - Offset, Bottom));
}

TJ2KBands J2KPlanBands(const opj_image_t& Image, const std::vector<OPJ_UINT32>& Used, const TJ2KSetUp* SetUp,
                       bool LibraryMaps) {
  TJ2KBands bands;
  const std::int64_t w = std::int64_t{Image.x1} - Image.x0, h = std::int64_t{Image.y1} - Image.y0;
  // The library takes a band's bounds as signed numbers.
  const std::int64_t pixels = gBandPixels;
  if (!SetUp || SetUp->Tiles < 1 || LibraryMaps || w <= 0 || !J2KLargerThanABand(Image) || Image.x1 > INT32_MAX ||
      Image.y1 > INT32_MAX) {
    return bands;
  }
  // A band's samples are those of its grid rows in every component only when it starts and
  // ends on a multiple of each component's vertical sampling; a tile's, when it does so
  // across too.
  std::int64_t step = 1, across = 1;
  for (const OPJ_UINT32 i : Used) {
    if (i >= Image.numcomps) continue;
    step = std::lcm(step, std::int64_t{std::max<OPJ_UINT32>(Image.comps[i].dy, 1)});
    across = std::lcm(across, std::int64_t{std::max<OPJ_UINT32>(Image.comps[i].dx, 1)});
  }
  if (SetUp->Tiles > 1) {
    const std::int64_t tile = SetUp->TileHeight;
    if (tile == 0 || tile % step != 0 || SetUp->TileTop % step != 0 || SetUp->TileTop > Image.y0) return bands;
    // Tiles whose packet headers the main header holds go one by one, however small.
    bands.ByTile = (w * tile > 2 * pixels || SetUp->MainPacked) && SetUp->TileWidth != 0 &&
                   SetUp->TileWidth % across == 0 && SetUp->TileLeft % across == 0 && SetUp->TileLeft <= Image.x0;
    // Tile by tile, a band is a row of tiles.
    const std::int64_t rows = bands.ByTile ? tile : std::max<std::int64_t>(pixels / (w * tile), 1) * tile;
    if (rows >= h && !bands.ByTile) return bands;
    bands.Rows = rows;
    bands.Offset = (rows - SetUp->TileTop % rows) % rows;
    bands.Fresh = true;
    return bands;
  }
  const std::int64_t unit = std::lcm(step, kBandAlignment);
  const std::int64_t rows = std::max<std::int64_t>(pixels / w / unit, 1) * unit;
  if (rows >= h) return bands;
  bands.Rows = rows;
  bands.Offset = rows / 2 / step * step;
  bands.Fresh = SetUp->Packed;
  return bands;
}

bool J2KLargerThanABand(const opj_image_t& Image) {
  return (std::int64_t{Image.x1} - Image.x0) * (std::int64_t{Image.y1} - Image.y0) > 2 * gBandPixels;
}

std::int64_t J2KSetBandPixels(std::int64_t Pixels) { return gBandPixels.exchange(Pixels); }
