/*
 * Recognises and loads Targa images. ReadTGAStream first visits the end of the stream for the
 * extension area, then returns to the start and takes header, image ID, colour map and pixels in
 * file order. Indexed and grey pixels both go through one 256-entry palette, and TTgaPixelSource
 * hides whether the pixels are raw or run-length coded. Failures and the progress handler share
 * one abort flag, which is tested between the costly steps.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/StreamByteReader.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "imaging/io/formats/tga/TgaLayout.h"
#include "imaging/model/support/ScreenValues.h"
#include "platform/rtl/time/DateTime.h"

namespace {

constexpr std::int32_t kPaletteSize = 256;
using TPalette = std::array<TRGB, kPaletteSize>;

// Blue sits in the low five bits and the top bit is ignored. Each part is multiplied by 8, so the
// brightest value is 31 * 8 = 248.
TRGB From555(std::uint16_t w) {
  return TRGB{static_cast<std::uint8_t>((w & 0x1F) * 8), static_cast<std::uint8_t>((w >> 5 & 0x1F) * 8),
              static_cast<std::uint8_t>((w >> 10 & 0x1F) * 8)};
}

// The extension area's values, or the defaults when the file has none that fits inside it.
void ReadExtension(TStream& s, std::int32_t start, TIOParamsVals& p) {
  // The defaults come first, so each early return below leaves a complete set. The stream position
  // is not restored; the caller seeks back.
  p.TGA_Author.clear();
  p.TGA_JobName.clear();
  p.TGA_Date = Date();
  p.TGA_Background = TRGB{0, 0, 0};
  p.TGA_AspectRatio = 1.0;
  p.TGA_Gamma = 2.2;
  const std::int64_t size = s.Size();
  std::uint8_t footer[kTgaFooterSize];
  // At least 44 bytes are needed, or the footer would overlap the header.
  if (size - start < kTgaHeaderSize + kTgaFooterSize) return;
  s.SetPosition(static_cast<std::int32_t>(size - kTgaFooterSize));
  if (!ReadExactly(s, footer, kTgaFooterSize)) return;
  // Held in 64 bits, as a 32-bit offset from the file plus start could overflow 32.
  const std::int64_t offset = TgaExtensionOffset(footer);
  // An offset of 0 names no area; one that would run into the footer is no area either.
  if (offset == 0 || start + offset + kTgaExtensionSize > size - kTgaFooterSize) return;
  std::uint8_t area[kTgaExtensionSize];
  s.SetPosition(static_cast<std::int32_t>(start + offset));
  if (ReadExactly(s, area, kTgaExtensionSize)) ParseTgaExtension(area, p);
}

// Reads the colour map into the palette from its first index, never past the palette's end;
// false when the data end first.
bool ReadColourMap(TStreamByteReader& r, const TTgaHeader& h, TPalette& palette) {
  // Rounds up, so 15-bit entries take 2 bytes. The largest entry size, 255 bits, gives 32 bytes,
  // which is the size of the buffer below.
  const std::int32_t entryBytes = (h.MapEntryBits + 7) / 8;
  std::uint8_t e[4] = {};
  for (std::int32_t i = 0; i < h.MapLength; ++i) {
    std::uint8_t bytes[32];
    // Entries past the palette are still read, because the pixels begin only after the whole map.
    if (r.Read(bytes, entryBytes) != entryBytes) return false;
    const std::int32_t at = h.MapFirst + i;
    if (at >= kPaletteSize) continue;
    std::copy_n(bytes, std::min(entryBytes, 4), e);
    switch (h.MapEntryBits) {
      case 15:
      case 16: palette[static_cast<std::size_t>(at)] = From555(LeWord(e)); break;
      case 24:
      case 32: palette[static_cast<std::size_t>(at)] = TRGB{e[0], e[1], e[2]}; break;
      default: break;  // an entry size without a meaning keeps the default colour
    }
  }
  return true;
}

// Depth 4 has no case and leaves both fields as they were.
void SetTgaSampleFields(TIOParamsVals& p, std::int32_t depth) {
  switch (depth) {
    case 1: p.BitsPerSample = 1, p.SamplesPerPixel = 1; break;
    case 8: p.BitsPerSample = 8, p.SamplesPerPixel = 1; break;
    case 16: p.BitsPerSample = 5, p.SamplesPerPixel = 3; break;
    case 24: p.BitsPerSample = 8, p.SamplesPerPixel = 3; break;
    case 32: p.BitsPerSample = 8, p.SamplesPerPixel = 4; break;
    default: break;
  }
}

// Pixels of one row after another; run-length packets may run on into the next row.
struct TTgaPixelSource {
  TStreamByteReader& r;
  const TPalette& palette;
  std::int32_t bytesPerPixel;
  bool rle;
  std::int32_t left = 0;  // pixels of the current packet still to give
  // True when the packet repeats runPixel; false when each of its pixels is stored. Like left, it
  // must outlive a row.
  bool run = false;
  std::uint8_t runPixel[4] = {};

  // The next pixel's stored bytes; false at the end of the data.
  bool Next(std::uint8_t* px) {
    if (!rle) return r.Read(px, bytesPerPixel) == bytesPerPixel;
    if (left == 0) {
      const int head = r.Get();
      if (head < 0) return false;
      // The low seven bits hold the count less one and the top bit marks a run: 0x85 is a run of
      // 6, 0x02 three stored pixels.
      left = (head & 0x7F) + 1;
      run = (head & 0x80) != 0;
      if (run && r.Read(runPixel, bytesPerPixel) != bytesPerPixel) return false;
    }
    --left;
    // A run takes nothing more from the stream, as its pixel was read with the packet's head.
    if (run) {
      std::copy_n(runPixel, bytesPerPixel, px);
      return true;
    }
    return r.Read(px, bytesPerPixel) == bytesPerPixel;
  }

  TRGB Colour(const std::uint8_t* px) const {
    switch (bytesPerPixel) {
      // One byte cannot index past the 256 entries, so no range test is needed.
      case 1: return palette[px[0]];
      case 2: return From555(LeWord(px));
      default: return TRGB{px[0], px[1], px[2]};
    }
  }

  // One row of colours and, for 4-byte pixels, alpha bytes; false when the data end first.
  bool Row(TRGB* colours, std::uint8_t* alpha, std::int32_t width) {
    std::uint8_t px[4];
    for (std::int32_t x = 0; x < width; ++x) {
      if (!Next(px)) return false;
      colours[x] = Colour(px);
      alpha[x] = px[3];
    }
    return true;
  }
};

}  // namespace

bool TryTGA(TStream& Stream) {
  const std::int64_t start = Stream.Position();
  std::uint8_t b[kTgaHeaderSize];
  const bool read = ReadExactly(Stream, b, kTgaHeaderSize);
  // Restored before the verdict, so a stream too short for a header is put back as well.
  Stream.SetPosition(start);
  return read && KnownTgaHeader(ParseTgaHeader(b));
}

void ReadTGAStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly, TRKMask*& AlphaChannel, bool NoAlpha) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  // The image may start inside a longer stream; the extension offset counts from here.
  const std::int32_t start = Stream.Position();
  ReadExtension(Stream, start, IOParams);
  Stream.SetPosition(start);
  std::uint8_t hb[kTgaHeaderSize];
  // A short read yields the default header, whose type 0 the next test refuses.
  const TTgaHeader h = ReadExactly(Stream, hb, kTgaHeaderSize) ? ParseTgaHeader(hb) : TTgaHeader{};
  if (!KnownTgaHeader(h)) {
    aborting = true;
    return;
  }
  IOParams.TGA_XPos = h.XOrigin;
  IOParams.TGA_YPos = h.YOrigin;
  TStreamByteReader r(Stream);
  IOParams.TGA_ImageID.resize(h.IdLength);
  if (r.Read(reinterpret_cast<std::uint8_t*>(IOParams.TGA_ImageID.data()), h.IdLength) != h.IdLength) {
    aborting = true;
    return;
  }
  TPalette palette;
  // Default colours for indices the map does not set: two bits of blue, three of green, three of
  // red. Index 0 gives blue 60, green 28, red 28; index 255 gives 252 for each.
  for (std::int32_t i = 0; i < kPaletteSize; ++i)
    palette[static_cast<std::size_t>(i)] = TRGB{static_cast<std::uint8_t>((i & 3) * 64 + 60),
                                                static_cast<std::uint8_t>((i >> 2 & 7) * 32 + 28),
                                                static_cast<std::uint8_t>((i >> 5) * 32 + 28)};
  if (h.ColorMapType == 1) {
    if (!ReadColourMap(r, h, palette)) {
      aborting = true;
      return;
    }
    // MapLength can be as large as 65535, so the span is cut to the palette's size.
    KeepColorMap(IOParams, std::span<const TRGB>(palette.data(), std::min<std::size_t>(h.MapLength, kPaletteSize)));
    IOParams.TGA_GrayLevel = false;
  } else if (h.Depth == 8) {
    // Without a map an 8-bit pixel is its own grey level, and this ramp lets Colour treat it like
    // an index.
    for (std::int32_t i = 0; i < kPaletteSize; ++i) {
      const auto v = static_cast<std::uint8_t>(i);
      palette[static_cast<std::size_t>(i)] = TRGB{v, v, v};
    }
    IOParams.TGA_GrayLevel = true;
  }
  const bool rle = h.ImageType >= 9;
  IOParams.TGA_Compressed = rle;
  IOParams.Width = h.Width;
  IOParams.Height = h.Height;
  IOParams.DpiX = gSystemDPIX;
  IOParams.DpiY = gSystemDPIY;
  SetTgaSampleFields(IOParams, h.Depth);
  // Leaves before the decoder test, so the parameters of a 4-bit image can still be read.
  if (ParamsOnly) return;
  // No decoder for 4-bit pixels, nor for run-length packets of single bits.
  if (h.Depth == 4 || (h.Depth == 1 && rle) || h.Width == 0 || h.Height == 0) {
    aborting = true;
    return;
  }
  const std::int32_t w = h.Width, rows = h.Height;
  // This is 0 for 1-bit images, which bypass the pixel source.
  const std::int32_t bytesPerPixel = h.Depth / 8;
  const std::int64_t rowBytes = h.Depth == 1 ? (w + 7) / 8 : std::int64_t{w} * bytesPerPixel;
  // Tested before allocation, since a few header bytes can claim 65535 by 65535 pixels.
  if (!RasterFitsData(rowBytes, rows, std::int64_t{Stream.Size()} - Stream.Position())) {
    aborting = true;
    return;
  }
  Progress.Per1 = 100.0 / rows;
  // The raster and the alpha channel of a large picture take long to set up.
  if (LoadStopped(Progress, aborting)) return;
  Bitmap.Allocate(w, rows, h.Depth == 1 ? rk1g : rk24RGB);
  // The low four descriptor bits count the alpha bits; this tests the one worth 8.
  const bool useAlpha = !NoAlpha && h.Depth == 32 && (h.Descriptor & 0x08) != 0;
  if (useAlpha) {
    if (LoadStopped(Progress, aborting)) return;
    // A mask made here stays with the caller even when the load stops later.
    if (!AlphaChannel) AlphaChannel = new TRKMask();
    AlphaChannel->AllocateBits(w, rows, 8);
    // Starts out opaque, so rows that the data never reach stay visible.
    if (!AlphaChannel->FillUnlessStopped(255, [&] { return LoadStopped(Progress, aborting); })) return;
    AlphaChannel->Full = false;
  }
  // One source serves the whole image, because a packet may carry its remaining pixels into the
  // next row.
  TTgaPixelSource source{r, palette, bytesPerPixel, rle};
  std::vector<TRGB> colours(static_cast<std::size_t>(w));
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w), 255);
  const bool topDown = (h.Descriptor & kTgaTopToBottom) != 0;
  for (std::int32_t k = 0; k < rows; ++k) {
    // Without the flag the first stored row is the bottom one: of 3 rows, k = 0 goes to y = 2.
    const std::int32_t y = topDown ? k : rows - 1 - k;
    std::uint8_t* row = Bitmap.GetScanLine(y);
    bool complete;
    if (h.Depth == 1) {
      // Packed bits go straight into the scan line without conversion.
      complete = r.Read(row, static_cast<std::int32_t>(rowBytes)) == rowBytes;
    } else {
      complete = source.Row(colours.data(), alpha.data(), w);
      if ((h.Descriptor & kTgaRightToLeft) != 0) {
        // Colours and alpha are turned round together, or the mask would no longer match the
        // picture.
        std::reverse(colours.begin(), colours.end());
        std::reverse(alpha.begin(), alpha.end());
      }
      std::copy(colours.begin(), colours.end(), reinterpret_cast<TRGB*>(row));
      if (useAlpha) std::copy(alpha.begin(), alpha.end(), AlphaChannel->GetScanLine(y));
    }
    // Tested only after the row is stored, so the pixels of a row cut short are kept.
    if (!complete) {
      aborting = true;
      return;
    }
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>((k + 1) * Progress.Per1));
    // The progress handler may have set the flag.
    if (aborting) return;
  }
}
