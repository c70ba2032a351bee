/*
 * Reads one image of an icon or cursor file into a raster, with its transparency in a mask or
 * painted over with the background colour. ReadIconImage serves both public readers: it picks the
 * directory entry, settles depth and size from the entry and the bitmap header, loads the palette
 * and fills in the parameters, then has DecodePixels read the colour rows and AND rows that
 * follow. Streams that are really bitmaps, and images stored as PNG, go to those readers instead.
 * Failures are told through the shared abort flag, not by a result.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/bmp/BmpFilter.h"
#include "imaging/io/formats/bmp/BmpHeader.h"
#include "imaging/io/formats/ico/IcoDirectory.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

// Header sizes beyond this are taken for damage, not a larger size.
constexpr std::int32_t kLargeHeaderSide = 2048;

// A result of 0 means that the count does not tell the depth; the callers then try another source
// or give up.
std::int32_t BitsForColours(std::uint8_t count) { return count == 0 ? 0 : std::max(_NColToBitsPixel(count), 0); }

bool IsWhite(TRGB c) { return c.r == 255 && c.g == 255 && c.b == 255; }

// The leftmost pixel is the highest bit: x = 10 tests 0x20 in the second byte.
bool AndBit(const std::uint8_t* row, std::int32_t x) { return (row[x / 8] & (0x80 >> (x % 8))) != 0; }

// Reads up to Count bytes; false when fewer were there (the rest stays zero).
bool ReadUpTo(TStream& s, std::vector<std::uint8_t>& buffer, std::int64_t count) {
  // The buffer gets its full length even when the data is short, so callers can index every row
  // they asked for.
  const std::int64_t left = std::max<std::int64_t>(std::int64_t{s.Size()} - s.Position(), 0);
  buffer.assign(static_cast<std::size_t>(count), 0);
  const std::int64_t want = std::min(count, left);
  return s.Read(buffer.data(), static_cast<std::int32_t>(want)) == want && want == count;
}

// The size is that of the visible picture, without the AND rows, and the depth is the one left
// after all fallbacks.
struct TIconImageInfo {
  std::int32_t width = 0, height = 0, bits = 0;
  TRGB background{};
};

// Expects a raster of the image's size, 1-bit for depth 1 and 24-bit otherwise, and a mask already
// filled with 255: at depths up to 8 only the transparent pixels are written to it.
void DecodePixels(TStream& s, TRKBitmap& raster, TRKMask* mask, const TIconImageInfo& im,
                  const std::array<TRGB, kMaxPalette>& palette, bool& aborting) {
  const std::int32_t w = im.width, h = im.height, bits = im.bits;
  const std::int64_t xorLen = StoredRowLength(w, bits), andLen = StoredRowLength(w, 1);
  std::vector<std::uint8_t> xorData, andData;
  bool complete = ReadUpTo(s, xorData, xorLen * h);
  // ReadUpTo stands before the && so that it runs even after short colour rows; otherwise andData
  // would stay empty and the loop below would read beyond it.
  if (bits <= 8) complete = ReadUpTo(s, andData, andLen * h) && complete;
  if (!complete) aborting = true;
  for (std::int32_t k = 0; k < h; ++k) {
    // Data cut short set the flag themselves and keep the rows they hold.
    if (EndsStopBand(k) && complete && aborting) return;
    // Rows are stored bottom up, so the first one read, k = 0, belongs at y = h - 1.
    const std::int32_t y = h - 1 - k;
    const std::uint8_t* src = xorData.data() + k * xorLen;
    const std::uint8_t* andRow = bits <= 8 ? andData.data() + k * andLen : nullptr;
    std::uint8_t* dst = raster.GetScanLine(y);
    std::uint8_t* maskRow = mask ? mask->GetScanLine(y) : nullptr;
    auto* out = reinterpret_cast<TRGB*>(dst);
    switch (bits) {
      case 1:
        // The stored row and the raster's row may be padded differently, so the shorter length
        // limits the copy.
        std::copy_n(src, std::min<std::int64_t>(xorLen, raster.GetRowLen()), dst);
        for (std::int32_t x = 0; x < w; ++x) {
          if (!AndBit(andRow, x)) continue;
          if (maskRow) maskRow[x] = 0;
          // Drawn over white the screen shows the inverse where the AND bit is set.
          if (IsWhite(im.background)) dst[x / 8] ^= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        break;
      case 4:
      case 8:
        for (std::int32_t x = 0; x < w; ++x) {
          // At 4 bits the even pixel is the high half: a byte 0x3A gives index 3, then 10.
          const std::uint8_t index = bits == 8 ? src[x] : (x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F);
          const bool clear = AndBit(andRow, x);
          out[x] = clear ? im.background : palette[index];
          if (clear && maskRow) maskRow[x] = 0;
        }
        break;
      case 24: std::copy_n(src, static_cast<std::size_t>(w) * 3, dst); break;
      case 32:
        // At this depth no AND rows were read; the fourth byte goes to the mask as it is.
        for (std::int32_t x = 0; x < w; ++x) {
          out[x] = TRGB{src[4 * x], src[4 * x + 1], src[4 * x + 2]};
          if (maskRow) maskRow[x] = src[4 * x + 3];
        }
        break;
      default: return;
    }
  }
}

void ReadIconImage(TStream& s, TRKBitmap& bitmap, TIOParamsVals& p, bool paramsOnly, TProgressRec& progress,
                   TRKMask*& alphaMask, bool blend, bool cursor) {
  bool localAbort = false;
  bool& aborting = AbortFlag(progress, localAbort);
  const std::int32_t start = s.Position();
  std::uint8_t peek[2]{};
  // Only the icon reader looks for the bitmap signature. The position is put back either way, as
  // both the bitmap reader and the directory start from the same byte.
  const bool bitmapFile = !cursor && s.Read(peek, 2) == 2 && LeWord(peek) == kBitmapSignature;
  s.SetPosition(start);
  if (bitmapFile) {
    BMPReadStream(s, bitmap, s.Size() - start, p, progress, paramsOnly);
    return;
  }
  const std::optional<TIconDirectory> dir = ReadIconDirectory(s);
  if (!dir) {
    aborting = true;
    return;
  }
  const std::int32_t index = cursor ? p.CUR_ImageIndex : p.ICO_ImageIndex;
  if (index < 0 || index >= dir->Count) return;
  if (!cursor) {
    // Cleared first, so that sizes from a file read earlier with the same parameters do not remain
    // behind a shorter directory.
    p.ICO_Sizes.fill(TIOICOSize{0, 0});
    p.ICO_BitCount.fill(0);
    for (std::size_t i = 0; i < std::min<std::size_t>(dir->Entries.size(), kIOICOSizeCount); ++i) {
      const TIconEntry& e = dir->Entries[i];
      p.ICO_Sizes[i] = TIOICOSize{e.Width, e.Height};
      const std::int32_t bits = e.BitCount != 0 ? e.BitCount : BitsForColours(e.ColorCount);
      p.ICO_BitCount[i] = bits != 0 ? bits : 24;
    }
  }
  const TIconEntry& e = dir->Entries[static_cast<std::size_t>(index)];
  if (cursor) {
    p.CUR_HotSpotX = e.Planes;
    p.CUR_HotSpotY = e.BitCount;
  }
  // Offsets count from the directory, which need not be at the stream's start. The sum is kept in
  // 64 bits and compared with the size before it is narrowed for SetPosition.
  const std::int64_t dataStart = std::int64_t{start} + e.ImageOffset;
  std::uint8_t info[kInfoHeaderSize];
  if (dataStart > s.Size()) {
    aborting = true;
    return;
  }
  s.SetPosition(static_cast<std::int32_t>(dataStart));
  if (s.Read(info, kInfoHeaderSize) != kInfoHeaderSize) {
    aborting = true;
    return;
  }
  if (std::equal(kPngMagic, kPngMagic + 4, info)) {
    // Large icons may hold a whole PNG file in place of the bitmap.
    s.SetPosition(static_cast<std::int32_t>(dataStart));
    ReadPNGStream(s, bitmap, p, progress, paramsOnly, alphaMask, blend);
    return;
  }
  const TBmpInfoHeader h = ParseInfoHeader(info);
  p.DpiX = h.XPelsPerMeter < 1 ? gSystemDPIX : DpiFromPixelsPerMetre(h.XPelsPerMeter, gSystemDPIX);
  p.DpiY = h.YPelsPerMeter < 1 ? gSystemDPIY : DpiFromPixelsPerMetre(h.YPelsPerMeter, gSystemDPIY);

  TIconImageInfo im;
  if (cursor) {
    // A cursor's entry holds the hot spot where an icon's holds the depth, so that field is no
    // fallback here.
    im.bits = h.BitCount != 0 ? h.BitCount : BitsForColours(e.ColorCount);
  } else {
    im.bits = h.BitCount != 0 ? h.BitCount : e.BitCount != 0 ? e.BitCount : BitsForColours(e.ColorCount);
  }
  if (im.bits == 0) {
    aborting = true;
    return;
  }
  if (im.bits == 32) {
    // The parameters describe the raster's kind, not the stored depth: anything above 8 bits
    // except 32 is reported as three samples of 8.
    p.BitsPerSample = 8, p.SamplesPerPixel = 4;
  } else if (im.bits > 8) {
    p.BitsPerSample = 8, p.SamplesPerPixel = 3;
  } else {
    p.BitsPerSample = im.bits, p.SamplesPerPixel = 1;
  }
  // The header's height counts the colour rows and the AND rows together, so 64 there means a
  // picture 32 high.
  im.width = e.Width != 0 ? e.Width : h.Width;
  im.height = e.Height != 0 ? e.Height : h.Height / 2;
  // When the widths differ, an icon's header wins over its directory: an entry of 32 with a header
  // of 48 by 96 gives 48 by 48. A header side of 2048 or more leaves the directory's size in
  // force.
  if (!cursor && e.Width != 0 && h.Width != 0 && e.Width != h.Width && h.Width < kLargeHeaderSide &&
      h.Height < kLargeHeaderSide) {
    im.width = h.Width;
    im.height = h.Height / 2;
  }
  p.ColorMap.reset();
  p.ColorMapCount = 0;
  std::array<TRGB, kMaxPalette> palette{};
  if (im.bits <= 8) {
    std::int32_t count = 1 << im.bits;
    // A cursor may store a shorter palette than its depth allows, and 255 stands for the full one,
    // whose count does not fit a byte. Indexes past a short palette find the zeroed entries of the
    // array.
    if (cursor && e.ColorCount != 0) count = e.ColorCount == 255 ? kMaxPalette : e.ColorCount;
    std::vector<std::uint8_t> entries;
    if (!ReadUpTo(s, entries, std::int64_t{count} * 4)) {
      aborting = true;
      return;
    }
    p.ColorMap = std::make_unique<TRGB[]>(static_cast<std::size_t>(count));
    p.ColorMapCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
      p.ColorMap[i] = TRGB{entries[4 * static_cast<std::size_t>(i)], entries[4 * static_cast<std::size_t>(i) + 1],
                           entries[4 * static_cast<std::size_t>(i) + 2]};
      palette[static_cast<std::size_t>(i)] = p.ColorMap[i];
    }
  }
  p.Width = im.width;
  p.Height = im.height;
  if (paramsOnly) return;

  // A cursor's image is an icon's: the same depths decode, and a depth that none does fails
  // rather than leave the raster unfilled.
  const bool decodable = im.bits == 1 || im.bits == 4 || im.bits == 8 || im.bits == 24 || im.bits == 32;
  const std::int64_t left = std::int64_t{s.Size()} - s.Position();
  // Tested before Allocate, so that a size the remaining data cannot account for does not claim
  // memory first.
  if (!decodable || im.width <= 0 || im.height <= 0 ||
      !RasterFitsData(std::int64_t{im.width} * 4, im.height, left)) {
    aborting = true;
    return;
  }
  // The raster and the mask of a large image take long to set up.
  if (LoadStopped(progress, aborting)) return;
  bitmap.Allocate(im.width, im.height, im.bits == 1 ? rk1g : rk24RGB);
  if (!blend) {
    if (LoadStopped(progress, aborting)) return;
    // A mask made here is left to the caller through the reference, also when the load stops
    // further on.
    if (!alphaMask) alphaMask = new TRKMask();
    alphaMask->AllocateBits(im.width, im.height, 8);
    if (!alphaMask->FillUnlessStopped(255, [&] { return LoadStopped(progress, aborting); })) return;
    alphaMask->Full = false;
  }
  im.background = cursor ? p.CUR_Background : p.ICO_Background;
  // When blending there is no mask, and the background colour alone marks the transparent pixels.
  DecodePixels(s, bitmap, blend ? nullptr : alphaMask, im, palette, aborting);
}

}  // namespace

void ICOReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, bool ParamsOnly,
                   TProgressRec& Progress, TRKMask*& AlphaMask, bool BlendOnBackground) {
  ReadIconImage(Stream, Bitmap, IOParams, ParamsOnly, Progress, AlphaMask, BlendOnBackground, false);
}

void CURReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, bool ParamsOnly,
                   TProgressRec& Progress, TRKMask*& AlphaMask, bool BlendOnBackground) {
  ReadIconImage(Stream, Bitmap, IOParams, ParamsOnly, Progress, AlphaMask, BlendOnBackground, true);
}
