/*
 * Writes a raster as a Targa file in stream order: header, image ID, colour map, rows, extension
 * area, footer. The depth is chosen first, and it decides which copy of the raster is read,
 * whether a quantizer supplies colours, and whether packets may be used. IOParams is adjusted on
 * the way to match what is written. The footer comes last because it holds the extension area's
 * offset from the image's start.
 */
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "imaging/io/formats/tga/TgaLayout.h"
#include "imaging/io/formats/tga/TgaRle.h"
#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/containers/SafeStreamWrite.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

// The header stores width and height in 16 bits each.
constexpr std::int32_t kMaxSide = 0xFFFF;
// The ID length byte holds the text and its zero byte.
constexpr std::size_t kMaxImageId = 254;

std::int32_t ChooseDepth(const TIOParamsVals& p, TRKMask* mask) {
  // A request for one sample wins over the mask, which is then not written.
  if (p.SamplesPerPixel == 1 && (p.BitsPerSample == 1 || p.BitsPerSample == 4 || p.BitsPerSample == 8))
    return p.BitsPerSample;
  return mask && !mask->Full ? 32 : 24;
}

std::uint8_t AlphaAt(TRKMask& mask, std::int32_t x, std::int32_t y) {
  const std::int32_t v = mask.GetPixel(x, y);
  // An 8-bit mask gives its value as it is; in other masks a nonzero pixel counts as opaque.
  return static_cast<std::uint8_t>(mask.BitsPerPixel == 8 ? v : v != 0 ? 255 : 0);
}

}  // namespace

void WriteTGAStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    TRKMask* AlphaMask) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  // A failing writer leaves nothing behind: a raster it cannot store is refused up front.
  if ((Bitmap.PixelFormat != rk1g && Bitmap.PixelFormat != rk24RGB) || Bitmap.Width <= 0 || Bitmap.Height <= 0 ||
      Bitmap.Width > kMaxSide || Bitmap.Height > kMaxSide) {
    aborting = true;
    return;
  }
  const std::int32_t depth = ChooseDepth(IOParams, AlphaMask);
  const std::int32_t start = Stream.Position();
  auto put = [&](const void* data, std::size_t count) {
    SafeStreamWrite(Stream, aborting, data, static_cast<std::int32_t>(count));
  };

  // Owns a converted raster until the function returns; raster points to it or to the caller's
  // bitmap.
  std::unique_ptr<TRKBitmap> copy;
  TRKBitmap* raster = &Bitmap;
  std::vector<TRGB> colours;
  std::unique_ptr<TRKQuantizer> quantizer;
  if (depth == 1) {
    if (Bitmap.PixelFormat != rk1g) {
      TRGB c1, c2;
      copy = _ConvertTo1bitEx(Bitmap, c1, c2);
      // The first conversion may return nothing, and the plain one then takes its place.
      if (!copy) copy = ConvertedCopy(Bitmap, rk1g);
      raster = copy.get();
    }
    IOParams.TGA_Compressed = false;
  } else if (Bitmap.PixelFormat != rk24RGB) {
    // The quantizer and the pixel loop read TRGB pixels, so every depth but 1 needs a 24-bit
    // raster.
    copy = ConvertedCopy(Bitmap, rk24RGB);
    raster = copy.get();
  }
  if (depth == 4 || depth == 8) {
    // 16 or 256 entries, sized before the quantizer is given its view of them.
    colours.resize(std::size_t{1} << depth);
    quantizer = std::make_unique<TRKQuantizer>(*raster, std::span<TRGB>(colours), static_cast<std::int32_t>(colours.size()));
    KeepColorMap(IOParams, colours);
  }
  if (depth == 4 || depth == 32) IOParams.TGA_Compressed = false;
  const bool grey = depth == 8 && IOParams.TGA_GrayLevel;
  const bool mapped = depth == 4 || (depth == 8 && !grey);
  // Depths 1, 4 and 32 are written raw; their flag was cleared above so that the parameters agree.
  const bool rle = IOParams.TGA_Compressed && (depth == 8 || depth == 24);

  TTgaHeader h;
  const std::string id = IOParams.TGA_ImageID.substr(0, kMaxImageId);
  // The zero byte is counted, so the longest text of 254 characters gives 255, the most one byte
  // can hold.
  h.IdLength = static_cast<std::uint8_t>(id.size() + 1);
  h.ColorMapType = mapped ? 1 : 0;
  // 1 is mapped, 2 true colour, 3 grey or 1-bit; packets add 8, so a packed grey image is type 11.
  h.ImageType = static_cast<std::uint8_t>(depth == 1 || grey ? 3 : mapped ? 1 : 2) + (rle ? 8 : 0);
  h.MapLength = static_cast<std::uint16_t>(mapped ? colours.size() : 0);
  h.MapEntryBits = mapped ? 24 : 0;
  h.XOrigin = static_cast<std::uint16_t>(IOParams.TGA_XPos);
  h.YOrigin = static_cast<std::uint16_t>(IOParams.TGA_YPos);
  h.Width = static_cast<std::uint16_t>(raster->Width);
  h.Height = static_cast<std::uint16_t>(raster->Height);
  h.Depth = static_cast<std::uint8_t>(depth);
  // 0x28 is the top-to-bottom bit plus 8 alpha bits. The row loop starts at y = 0 to match.
  h.Descriptor = depth == 32 ? 0x28 : kTgaTopToBottom;
  std::uint8_t hb[kTgaHeaderSize];
  FormatTgaHeader(h, hb);
  put(hb, kTgaHeaderSize);
  put(id.c_str(), id.size() + 1);
  if (mapped) {
    std::vector<std::uint8_t> map;
    // Blue first, the order the 24-bit pixels use too.
    for (const TRGB c : colours) map.insert(map.end(), {c.b, c.g, c.r});
    put(map.data(), map.size());
  }

  const std::int32_t w = raster->Width;
  // Stays 0 for packed depths, where o is not used.
  const std::int32_t pixelBytes = depth >= 8 ? depth / 8 : 0;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> packets;
  Progress.Per1 = 100.0 / raster->Height;
  for (std::int32_t y = 0; y < raster->Height; ++y) {
    const std::uint8_t* src = raster->GetScanLine(y);
    const auto* px = reinterpret_cast<const TRGB*>(src);
    // Cleared for each row because 4-bit pixels are merged in with OR. A width of 5 takes 1 byte
    // at depth 1 and 3 bytes at depth 4.
    row.assign(depth == 1 ? static_cast<std::size_t>((w + 7) / 8) : depth == 4 ? static_cast<std::size_t>((w + 1) / 2)
                                                                              : static_cast<std::size_t>(w * pixelBytes),
               0);
    for (std::int32_t x = 0; x < w; ++x) {
      std::uint8_t* o = row.data() + static_cast<std::size_t>(x) * static_cast<std::size_t>(pixelBytes);
      switch (depth) {
        case 1: break;
        // The even pixel takes the high half: x = 3 goes to the low half of byte 1. A negative
        // index is written as 0.
        case 4: row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(std::max(quantizer->GetRGBIndex(px[x]), 0) << (x % 2 == 0 ? 4 : 0)); break;
        case 8: {
          const std::int32_t index = std::max(quantizer->GetRGBIndex(px[x]), 0);
          // Grey is taken from the quantized colour, not from the source pixel.
          o[0] = static_cast<std::uint8_t>(grey ? _RGBToGray(colours[static_cast<std::size_t>(index)]) : index);
          break;
        }
        default:
          o[0] = px[x].b, o[1] = px[x].g, o[2] = px[x].r;
          // AlphaMask is not null here, as ChooseDepth gives 32 only with a mask.
          if (depth == 32) o[3] = AlphaAt(*AlphaMask, x, y);
      }
    }
    if (depth == 1) std::copy_n(src, row.size(), row.begin());
    if (rle) {
      packets.clear();
      // Coding row by row means no packet crosses into the next row.
      EncodeTgaRow(row.data(), w, pixelBytes, packets);
      put(packets.data(), packets.size());
    } else {
      put(row.data(), row.size());
    }
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>((y + 1) * Progress.Per1));
  }
  std::uint8_t area[kTgaExtensionSize];
  FormatTgaExtension(IOParams, area);
  // Taken before the area is written, as the footer must point at its first byte.
  const std::int32_t areaAt = Stream.Position();
  put(area, kTgaExtensionSize);
  std::uint8_t footer[kTgaFooterSize];
  FormatTgaFooter(static_cast<std::uint32_t>(areaAt - start), footer);
  put(footer, kTgaFooterSize);
}
