#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/io/codecs/jpeg2000/J2KBands.h"
#include "imaging/io/codecs/jpeg2000/J2KChannels.h"
#include "imaging/io/codecs/jpeg2000/J2KDecoder.h"
#include "imaging/io/codecs/jpeg2000/J2KFill.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KSetUp.h"
#include "imaging/io/codecs/jpeg2000/J2KTiles.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

constexpr std::uint8_t kJP2Signature[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::uint8_t kCodeStreamStart[4] = {0xFF, 0x4F, 0xFF, 0x51};

template <std::size_t N>
bool StreamStartsWith(TStream& s, const std::uint8_t (&signature)[N]) {
  const std::int64_t start = s.Position();
  std::uint8_t b[N];
  const bool same = s.Read(b, N) == static_cast<std::int32_t>(N) && std::memcmp(b, signature, N) == 0;
  s.SetPosition(start);
  return same;
}

// Code streams name no colour space; their component count tells it.
TJ2KSpace SpaceOf(OPJ_COLOR_SPACE space, std::size_t components) {
  switch (space) {
    case OPJ_CLRSPC_GRAY: return TJ2KSpace::Grey;
    case OPJ_CLRSPC_SRGB: return TJ2KSpace::Rgb;
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC: return TJ2KSpace::YCbCr;
    case OPJ_CLRSPC_UNKNOWN:
    case OPJ_CLRSPC_UNSPECIFIED: return components >= 3 ? TJ2KSpace::Rgb : TJ2KSpace::Grey;
    default: return TJ2KSpace::Other;
  }
}

// While it reads the main header the library sets up every tile's coding parameters, about
// 10 KiB a tile and 1 KiB more for each of its components; before it decodes a tile, at
// least a few hundred bytes for each precinct and code-block. A header of a hundred bytes
// can declare 65535 tiles of many components, or a code-block for every sample. What the
// data cannot plausibly hold is refused before the library sees the file.
constexpr std::int64_t kTileSetUpBytes = 10 << 10;
constexpr std::int64_t kTileComponentSetUpBytes = 1 << 10;
constexpr double kBlockSetUpBytes = 256;
// Beyond any limit, and still a 64-bit number.
constexpr double kLargestSetUpBytes = 0x1p62;

bool TilesFitData(const TJ2KSetUp& SetUp, std::int64_t DataBytes) {
  return RasterFitsData(kTileSetUpBytes + kTileComponentSetUpBytes * SetUp.Components, SetUp.Tiles, DataBytes);
}

bool BlocksFitData(const TJ2KSetUp& SetUp, std::int64_t DataBytes) {
  const double bytes = std::min((SetUp.Precincts + SetUp.CodeBlocks) * kBlockSetUpBytes, kLargestSetUpBytes);
  return RasterFitsData(static_cast<std::int64_t>(bytes), 1, DataBytes);
}

// The library decodes every component the header declares, 32 bits a sample, although the
// raster uses at most three: a file of a few kilobytes can declare thousands of empty ones.
// Counted in floating point: thousands of components of 2^31 x 2^31 samples pass 64 bits.
double DecodedSampleBytes(const opj_image_t& image) {
  double bytes = 0;
  for (OPJ_UINT32 i = 0; i < image.numcomps; ++i) {
    const std::int64_t dx = std::max<OPJ_UINT32>(image.comps[i].dx, 1), dy = std::max<OPJ_UINT32>(image.comps[i].dy, 1);
    const std::int64_t w = CeilDiv(image.x1, dx) - CeilDiv(image.x0, dx), h = CeilDiv(image.y1, dy) - CeilDiv(image.y0, dy);
    bytes += static_cast<double>(w) * static_cast<double>(h) * 4;
  }
  return bytes;
}

}  // namespace

bool J2KTryStreamJP2(TStream& Stream) { return StreamStartsWith(Stream, kJP2Signature); }

bool J2KTryStreamJ2K(TStream& Stream) { return StreamStartsWith(Stream, kCodeStreamStart); }

void J2KReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  const bool jp2 = J2KTryStreamJP2(Stream);
  if (!jp2 && !J2KTryStreamJ2K(Stream)) {
    aborting = true;
    return;
  }
  const std::int64_t dataBytes = std::int64_t{Stream.Size()} - Stream.Position();
  // A file whose headers cannot be read here is left to the library to refuse.
  TJ2KSetUp setUp;
  const bool known = J2KReadSetUp(Stream, setUp);
  if (known && !TilesFitData(setUp, dataBytes)) {
    aborting = true;
    return;
  }
  // Channels the library would map only once are mapped here, unless it refuses the header.
  TJ2KChannelMap map;
  const bool ownChannels = jp2 && known && J2KPlanChannels(setUp, map);
  const std::int64_t start = Stream.Position();
  auto d = std::make_shared<TJ2KDecoder>();
  const bool opened = d->ReadHeaders(Stream, jp2, ownChannels, Progress);
  d->RaiseReadFailure(aborting);
  if (!opened) {
    aborting = true;
    return;
  }
  opj_image_t* image = d->image.get();
  // The header tells the channels where we map them; elsewhere only the decoded image does.
  TJ2KSpace space = ownChannels ? SpaceOf(map.Space, map.Channels.size()) : SpaceOf(image->color_space, image->numcomps);
  std::int32_t channels = 0;
  const auto usable = [&](std::size_t components) {
    channels = space == TJ2KSpace::Grey ? 1 : 3;
    return space != TJ2KSpace::Other && components >= static_cast<std::size_t>(channels);
  };
  if (!usable(ownChannels ? map.Channels.size() : image->numcomps) || image->x1 <= image->x0 ||
      image->y1 <= image->y0 || image->x1 - image->x0 > INT32_MAX || image->y1 - image->y0 > INT32_MAX) {
    aborting = true;
    return;
  }
  const auto w = static_cast<std::int32_t>(image->x1 - image->x0), h = static_cast<std::int32_t>(image->y1 - image->y0);
  IOParams.BitsPerSample = static_cast<std::int32_t>(image->comps[0].prec);
  IOParams.SamplesPerPixel = channels;
  IOParams.DpiX = gSystemDPIX;
  IOParams.DpiY = gSystemDPIY;
  IOParams.ColorMap.reset();
  IOParams.ColorMapCount = 0;
  IOParams.Width = w;
  IOParams.Height = h;
  if (ParamsOnly) return;
  // Code-stream data do not bound the samples they fill: an empty code-block takes less
  // than a bit, and a flat page of millions of pixels is a few hundred bytes. What the
  // library sets up for the code-blocks is bounded by the data, and the samples it decodes,
  // with the raster they go into and the data it reads from memory, by the memory there is.
  const double rasterBytes = static_cast<double>(w) * 3 * h;
  if (LoadStopped(Progress, aborting) || (known && !BlocksFitData(setUp, dataBytes)) ||
      DecodedSampleBytes(*image) + rasterBytes + static_cast<double>(dataBytes) >
          static_cast<double>(DecoderMemoryLimit())) {
    aborting = true;
    return;
  }
  if (!ownChannels) {
    // The library's channels are its components in order.
    map.Channels.resize(std::min<std::size_t>(image->numcomps, 3));
    for (std::size_t i = 0; i < map.Channels.size(); ++i) map.Channels[i].Component = static_cast<OPJ_UINT32>(i);
  }
  std::vector<OPJ_UINT32> used;
  for (std::size_t i = 0; i < std::min<std::size_t>(map.Channels.size(), 3); ++i) used.push_back(map.Channels[i].Component);
  const OPJ_UINT32 x0 = image->x0, y0 = image->y0, x1 = image->x1, y1 = image->y1;
  const TJ2KBands bands = J2KPlanBands(*image, used, known ? &setUp : nullptr, setUp.Remapped && !ownChannels);
  bool bits = false;
  Progress.Per1 = 100.0 / h;
  // A JP2 file's colour space is known only once it is decoded, or from its header where we
  // map its channels; the raster is set up then.
  bool prepared = false;
  const auto prepare = [&](const opj_image_t& decoded) {
    if (prepared) return true;
    prepared = true;
    space = ownChannels ? SpaceOf(map.Space, map.Channels.size()) : SpaceOf(decoded.color_space, decoded.numcomps);
    if (!usable(ownChannels ? map.Channels.size() : decoded.numcomps)) {
      aborting = true;
      return false;
    }
    IOParams.SamplesPerPixel = channels;
    bits = IOParams.BitsPerSample == 1 && channels == 1;
    Bitmap.Allocate(w, h, bits ? rk1g : rk24RGB);
    return true;
  };
  // Decodes the rows Top to End of the area Left to Right of D's picture into the raster:
  // false when the load failed or stopped.
  StoppableCaller caller;
  const auto decodeBand = [&](const std::shared_ptr<TJ2KDecoder>& dec, bool area, OPJ_UINT32 left, OPJ_UINT32 top,
                              OPJ_UINT32 right, OPJ_UINT32 end, bool last) {
    if (!J2KDecodeArea(dec, area, left, top, right, end, last, caller, Progress, aborting)) return false;
    // A stop during the decoding may have left it whole; the raster takes long to set up.
    if (LoadStopped(Progress, aborting) || !prepare(*dec->image)) return false;
    const TJ2KRasterFill fill{Bitmap, x0, y0, space, map.Channels, channels, bits};
    return J2KFillRows(fill, *dec->image, static_cast<std::int32_t>(top - y0), static_cast<std::int32_t>(end - top),
                    static_cast<std::int32_t>(left - x0), static_cast<std::int32_t>(right - left), aborting);
  };
  TJ2KTileParts parts;
  if (bands.ByTile && (!jp2 || ownChannels) && J2KFindTileParts(Stream, setUp.CodeStream, parts)) {
    d.reset();
    const std::uint64_t across = CeilDiv(std::uint64_t{x1} - setUp.TileLeft, std::uint64_t{setUp.TileWidth});
    for (OPJ_UINT32 top = y0; top < y1;) {
      const OPJ_UINT32 end = bands.EndOf(top, y1);
      const std::uint64_t row = (std::uint64_t{top} - setUp.TileTop) / setUp.TileHeight;
      for (std::uint64_t column = 0; column < across; ++column) {
        const std::uint64_t tileLeft = std::uint64_t{setUp.TileLeft} + column * setUp.TileWidth;
        const auto left = static_cast<OPJ_UINT32>(std::max<std::uint64_t>(tileLeft, x0));
        const auto right = static_cast<OPJ_UINT32>(std::min<std::uint64_t>(tileLeft + setUp.TileWidth, x1));
        std::vector<std::uint8_t> bytes;
        if (LoadStopped(Progress, aborting) ||
            !J2KTileStream(Stream, parts, static_cast<std::uint32_t>(row * across + column), Progress, bytes)) {
          aborting = true;
          return;
        }
        const auto tile = std::make_shared<TMemoryStream>(std::move(bytes));
        std::shared_ptr<TJ2KDecoder> dec;
        const auto openTile = [&] {
          dec = std::make_shared<TJ2KDecoder>();
          const bool opened = dec->Open(tile, false, false);
          dec->RaiseReadFailure(aborting);
          aborting = aborting || !opened || dec->image->x0 != left || dec->image->y0 != top ||
                     dec->image->x1 != right || dec->image->y1 != end;
          return !aborting;
        };
        if (!openTile()) return;
        TJ2KSetUp single;
        single.Tiles = 1;
        single.Packed = setUp.Packed;
        const TJ2KBands tileBands = J2KPlanBands(*dec->image, used, &single, false);
        for (OPJ_UINT32 band = top; band < end;) {
          const OPJ_UINT32 bandEnd = tileBands.EndOf(band, end);
          if (LoadStopped(Progress, aborting) || (band > top && tileBands.Fresh && !openTile()) ||
              !decodeBand(dec, tileBands.Rows != 0, left, band, right, bandEnd, bandEnd == end)) {
            return;
          }
          band = bandEnd;
        }
      }
      if (!J2KReportRows(static_cast<std::int32_t>(top - y0), static_cast<std::int32_t>(end - top), Progress, aborting)) {
        return;
      }
      top = end;
    }
    return;
  }
  // Of tiles whose packet headers the main header packs, the library takes no row but the
  // first: those that do not go one by one go in one call.
  const TJ2KBands rows = setUp.MainPacked && setUp.Tiles > 1 ? TJ2KBands() : bands;
  // The decoders read the file's data from memory, where a call left behind reads on; the
  // library's positions in them are 32-bit ones.
  if (dataBytes > INT32_MAX) {
    aborting = true;
    return;
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max<std::int64_t>(dataBytes, 0)));
  Stream.SetPosition(static_cast<std::int32_t>(start));
  if (ReadUnlessStopped(Stream, data.data(), dataBytes, Progress) != dataBytes) {
    aborting = true;
    return;
  }
  const auto source = std::make_shared<TMemoryStream>(std::move(data));
  for (OPJ_UINT32 top = y0; top < y1;) {
    const OPJ_UINT32 end = rows.EndOf(top, y1);
    // The rows of the band before may have taken a stop from another thread.
    if (top > y0 && LoadStopped(Progress, aborting)) return;
    if (top == y0 || rows.Fresh) {
      d = std::make_shared<TJ2KDecoder>();
      const bool reopened = d->Open(source, jp2, ownChannels);
      d->RaiseReadFailure(aborting);
      if (!reopened || d->image->x0 != x0 || d->image->y0 != y0 || d->image->x1 != x1 || d->image->y1 != y1) {
        aborting = true;
        return;
      }
    }
    if (!decodeBand(d, rows.Rows != 0, x0, top, x1, end, end == y1) ||
        !J2KReportRows(static_cast<std::int32_t>(top - y0), static_cast<std::int32_t>(end - top), Progress, aborting)) {
      return;
    }
    top = end;
  }
}
