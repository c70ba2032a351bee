/*
 * Writes a raster as a PCX image from front to back: header, rows, then the palette for 8 bits.
 * The depth is settled first and the raster converted to suit it: packed bits for 1, TRGB pixels
 * for the rest, with a quantizer giving palette and indices for 4 and 8. Each row then goes out
 * through one helper, as one plane line or as three for 24 bits. The writes share one abort flag,
 * tested before each row and before the palette.
 */
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/pcx/PcxFilter.h"
#include "imaging/io/formats/pcx/PcxLayout.h"
#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/containers/SafeStreamWrite.h"

namespace {

// 1, 4 or 8 bits as asked; every other request is written with 24.
std::int32_t ChooseBits(const TIOParamsVals& p) {
  // One bit per sample wins over the sample count: 1 x 3 gives 1, while 2 x 1 gives 2 and so ends
  // as 24.
  const std::int32_t total = p.BitsPerSample == 1 ? 1 : p.BitsPerSample * p.SamplesPerPixel;
  return total == 1 || total == 4 || total == 8 ? total : 24;
}

}  // namespace

void WritePcxStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  if (Bitmap.PixelFormat != rk1g && Bitmap.PixelFormat != rk24RGB) {
    aborting = true;
    return;
  }
  const std::int32_t bits = ChooseBits(IOParams);
  std::unique_ptr<TRKBitmap> copy;
  // Points at the caller's bitmap or at the converted one, which copy owns until the function
  // returns.
  TRKBitmap* raster = &Bitmap;
  TPcxHeader h;
  std::vector<TRGB> colours;
  std::unique_ptr<TRKQuantizer> quantizer;
  if (bits == 1) {
    colours = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
    if (Bitmap.PixelFormat != rk1g) {
      copy = _ConvertTo1bitEx(Bitmap, colours[0], colours[1]);
      if (!copy) {
        // The first conversion was handed these colours, so they are set again before the plain
        // conversion relies on black and white.
        colours = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
        copy = ConvertedCopy(Bitmap, rk1g);
      }
      raster = copy.get();
    }
  } else if (Bitmap.PixelFormat != rk24RGB) {
    copy = ConvertedCopy(Bitmap, rk24RGB);
    raster = copy.get();
  }
  if (bits == 4 || bits == 8) {
    colours.resize(std::size_t{1} << bits);
    quantizer = std::make_unique<TRKQuantizer>(*raster, std::span<TRGB>(colours), static_cast<std::int32_t>(colours.size()));
  }
  // Kept only now, because the quantizer is built over colours and the map must hold its palette.
  if (bits <= 8) KeepColorMap(IOParams, colours);
  const std::int32_t w = raster->Width;
  const std::int32_t lineBytes = bits == 1 ? (w + 7) / 8 : bits == 4 ? (w + 1) / 2 : w;
  const bool coded = IOParams.PCX_Compression != ioPCX_UNCOMPRESSED;
  h.Version = static_cast<std::uint8_t>(IOParams.PCX_Version);
  h.Encoding = coded ? 1 : 0;
  h.BitsPerPixel = static_cast<std::uint8_t>(bits == 24 ? 8 : bits);
  h.XMax = w - 1;
  h.YMax = raster->Height - 1;
  h.HRes = static_cast<std::uint16_t>(IOParams.DpiX);
  h.VRes = static_cast<std::uint16_t>(IOParams.DpiY);
  if (bits <= 4) std::copy(colours.begin(), colours.end(), h.Palette);
  h.Planes = bits == 24 ? 3 : 1;
  // Stored lines have an even length: 9 pixels at 4 bits take 5 bytes and are declared as 6.
  h.BytesPerLine = static_cast<std::uint16_t>(lineBytes + lineBytes % 2);
  h.PaletteInfo = bits == 24 ? 0 : 1;
  std::uint8_t hb[kPcxHeaderSize];
  FormatPcxHeader(h, hb);
  SafeStreamWrite(Stream, aborting, hb, kPcxHeaderSize);
  IOParams.BitsPerSample = bits == 24 ? 8 : bits;
  IOParams.SamplesPerPixel = bits == 24 ? 3 : 1;

  // The raw form of one plane line (with its even padding), or its packets.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(h.BytesPerLine));
  std::vector<std::uint8_t> out;
  const auto putLine = [&](const std::uint8_t* src, std::int32_t step) {
    out.clear();
    if (coded) {
      // The encoder adds the padding byte itself, so it gets the unpadded length.
      EncodePcxLine(src, lineBytes, step, out);
    } else {
      out.assign(line.size(), 0);
      for (std::int32_t i = 0; i < lineBytes; ++i) out[static_cast<std::size_t>(i)] = src[static_cast<std::ptrdiff_t>(i) * step];
    }
    SafeStreamWrite(Stream, aborting, out.data(), static_cast<std::int32_t>(out.size()));
  };
  Progress.Per1 = 100.0 / raster->Height;
  for (std::int32_t y = 0; y < raster->Height; ++y) {
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(y * Progress.Per1));
    if (aborting) return;
    const std::uint8_t* row = raster->GetScanLine(y);
    const auto* px = reinterpret_cast<const TRGB*>(row);
    switch (bits) {
      case 1: putLine(row, 1); break;
      case 4:
        // The nibbles are ORed in, so those of the row before must be cleared. The left pixel
        // takes the high half: indices 10 and 3 give 0xA3. A negative index counts as 0.
        std::fill(line.begin(), line.end(), 0);
        for (std::int32_t x = 0; x < w; ++x)
          line[static_cast<std::size_t>(x / 2)] |=
              static_cast<std::uint8_t>(std::max(quantizer->GetRGBIndex(px[x]), 0) << (x % 2 == 0 ? 4 : 0));
        putLine(line.data(), 1);
        break;
      case 8:
        for (std::int32_t x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::max(quantizer->GetRGBIndex(px[x]), 0));
        putLine(line.data(), 1);
        break;
      default:
        // Pixels lie in memory as blue, green, red, so offset 2 in steps of 3 picks out the red
        // plane, which is stored first.
        putLine(row + 2, 3);
        putLine(row + 1, 3);
        putLine(row, 3);
    }
  }
  if (bits == 8 && !aborting) {
    // The marker and 256 colours make 769 bytes. ReadPcxStream looks for the marker exactly that
    // far before the end of its data, so nothing may follow them.
    std::vector<std::uint8_t> tail{kPcxPaletteMark};
    for (const TRGB c : colours) tail.insert(tail.end(), {c.r, c.g, c.b});
    SafeStreamWrite(Stream, aborting, tail.data(), static_cast<std::int32_t>(tail.size()));
  }
}
