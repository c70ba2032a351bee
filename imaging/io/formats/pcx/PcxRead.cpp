#include <algorithm>
#include <array>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/pcx/PcxFilter.h"
#include "imaging/io/formats/pcx/PcxLayout.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

enum class TPcxLayout { None, Bits, Nibbles, Indexed, Rgb, BitPlanes };

TPcxLayout PcxLayoutOf(const TPcxHeader& h) {
  if (h.Planes == 1 && h.BitsPerPixel == 1) return TPcxLayout::Bits;
  if (h.Planes == 1 && h.BitsPerPixel == 4) return TPcxLayout::Nibbles;
  if (h.Planes == 1 && h.BitsPerPixel == 8) return TPcxLayout::Indexed;
  if (h.Planes == 3 && h.BitsPerPixel == 8) return TPcxLayout::Rgb;
  if (h.Planes == 4 && h.BitsPerPixel == 1) return TPcxLayout::BitPlanes;
  return TPcxLayout::None;
}

// One decoded line (all its planes) into the raster row.
void StoreRow(TPcxLayout layout, const std::uint8_t* line, std::int32_t planeBytes, std::int32_t w,
              const TRGB* palette, std::uint8_t* row) {
  auto* out = reinterpret_cast<TRGB*>(row);
  switch (layout) {
    case TPcxLayout::Bits: std::copy_n(line, (w + 7) / 8, row); return;
    case TPcxLayout::Nibbles:
      for (std::int32_t x = 0; x < w; ++x) out[x] = palette[x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 0x0F];
      return;
    case TPcxLayout::Indexed:
      for (std::int32_t x = 0; x < w; ++x) out[x] = palette[line[x]];
      return;
    case TPcxLayout::Rgb:
      for (std::int32_t x = 0; x < w; ++x) out[x] = TRGB{line[x + 2 * planeBytes], line[x + planeBytes], line[x]};
      return;
    default:
      for (std::int32_t x = 0; x < w; ++x) {
        std::int32_t index = 0;
        for (std::int32_t p = 0; p < 4; ++p) index |= (line[p * planeBytes + x / 8] >> (7 - x % 8) & 1) << p;
        out[x] = palette[index];
      }
      return;
  }
}

}  // namespace

void ReadPcxStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, std::int32_t Size,
                   TProgressRec& Progress, bool ParamsOnly) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  const std::int32_t start = Stream.Position();
  const std::int64_t available = std::int64_t{Stream.Size()} - start;
  const std::int64_t size = Size > 0 ? std::min<std::int64_t>(Size, available) : available;
  std::uint8_t hb[kPcxHeaderSize];
  if (size < kPcxHeaderSize || !ReadExactly(Stream, hb, kPcxHeaderSize)) {
    aborting = true;
    return;
  }
  const TPcxHeader h = ParsePcxHeader(hb);
  const std::int32_t w = h.XMax - h.XMin + 1, rows = h.YMax - h.YMin + 1;
  const TPcxLayout layout = PcxLayoutOf(h);
  if (h.Manufacturer != kPcxManufacturer || h.BitsPerPixel > 8 || h.Encoding > 1 || w <= 0 || rows <= 0) {
    aborting = true;
    return;
  }
  std::array<TRGB, 256> palette{};
  std::copy_n(h.Palette, 16, palette.begin());
  // Where the image data must end: at the palette's marker where there is one.
  std::int64_t dataEnd = size;
  if (h.Planes == 1 && h.BitsPerPixel > 4) {
    // The palette ends the data behind its marker byte. Without the marker there, the file
    // was cut short or is damaged: its last bytes are no palette.
    std::uint8_t bytes[1 + kPcxPaletteBytes];
    const std::int64_t at = size - static_cast<std::int64_t>(sizeof bytes);
    if (at < kPcxHeaderSize) {
      aborting = true;
      return;
    }
    Stream.SetPosition(static_cast<std::int32_t>(start + at));
    if (!ReadExactly(Stream, bytes, sizeof bytes) || bytes[0] != kPcxPaletteMark) {
      aborting = true;
      return;
    }
    // A file cut inside its image data may still hold a marker byte where the palette would
    // start; its data then run past it, which the decode below finds.
    dataEnd = at;
    Stream.SetPosition(start + kPcxHeaderSize);
    const std::uint8_t* rgb = bytes + 1;
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = TRGB{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i]};
  }
  const bool noResolution = h.HRes == 0 || h.VRes == 0;
  IOParams.DpiX = noResolution ? gSystemDPIX : h.HRes;
  IOParams.DpiY = noResolution ? gSystemDPIY : h.VRes;
  IOParams.BitsPerSample = h.BitsPerPixel;
  IOParams.SamplesPerPixel = h.Planes;
  IOParams.Width = w;
  IOParams.Height = rows;
  IOParams.PCX_Version = h.Version;
  IOParams.ColorMap.reset();
  IOParams.ColorMapCount = 0;
  if (h.BitsPerPixel == 8 && h.Planes == 1) {
    KeepColorMap(IOParams, std::span<const TRGB>(palette.data(), 256));
  } else if (layout == TPcxLayout::BitPlanes) {
    KeepColorMap(IOParams, std::span<const TRGB>(palette.data(), 16));
    IOParams.BitsPerSample = 4;
    IOParams.SamplesPerPixel = 1;
  } else if (h.BitsPerPixel < 8) {
    KeepColorMap(IOParams, std::span<const TRGB>(palette.data(), std::size_t{1} << h.BitsPerPixel));
  }
  if (ParamsOnly) return;
  // A line holds every plane; it is at least as long as its pixels need, so that a header
  // whose line length is too short still leaves every decoder inside the line.
  const std::int32_t planeBytes =
      std::max<std::int32_t>(h.BytesPerLine, layout == TPcxLayout::Rgb || layout == TPcxLayout::Indexed ? w
                                             : layout == TPcxLayout::Nibbles                            ? (w + 1) / 2
                                                                                                        : (w + 7) / 8);
  const std::int64_t dataBytes = dataEnd - kPcxHeaderSize;
  if (layout == TPcxLayout::None || !RasterFitsData(std::int64_t{planeBytes} * h.Planes, rows, dataBytes)) {
    aborting = true;
    return;
  }
  // The raster of a large picture takes long to set up.
  if (ProgressStopped(Progress)) return;
  TPcxRunDecoder decoder(Stream, dataBytes, h.Encoding == 1);
  std::vector<std::uint8_t> line(static_cast<std::size_t>(planeBytes) * h.Planes);
  Bitmap.Allocate(w, rows, layout == TPcxLayout::Bits ? rk1g : rk24RGB);
  Progress.Per1 = 100.0 / rows;
  for (std::int32_t y = 0; y < rows; ++y) {
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(y * Progress.Per1));
    if (ProgressStopped(Progress)) return;
    bool complete = true;
    for (std::int32_t p = 0; p < h.Planes && complete; ++p)
      complete = decoder.Line(line.data() + static_cast<std::size_t>(p) * static_cast<std::size_t>(planeBytes), h.BytesPerLine);
    StoreRow(layout, line.data(), planeBytes, w, palette.data(), Bitmap.GetScanLine(y));
    if (!complete) {
      aborting = true;
      return;
    }
  }
}
