/*
 * Reads a bitmap in stages: the file header, the info header with its masks and palette, then the
 * pixels, through the run-length decoders or row by row. ReadHeaders fills the TReadState that the
 * pixel stages work from, and the parameters the caller gets back. Size, depth and compression are
 * checked before the raster is allocated; a failure after that sets the aborting flag and leaves
 * the rows already decoded.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/bmp/BmpFilter.h"
#include "imaging/io/formats/bmp/BmpHeader.h"
#include "imaging/io/formats/bmp/BmpRle.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

// One colour channel of a bit-field pixel: where its run of bits lies and how wide it is.
// The value is brought to 8 bits by its own position and width, so that masks of any
// placement (even above bit 15, or wider than 8 bits) give their channel, never a
// negative shift.
struct TChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int width = 0;

  // Only the run of ones from the lowest set bit counts: 0x07E0 gives shift 5 and width 6, while a
  // mask with a gap loses the bits above it.
  explicit TChannel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    width = std::countr_one(m >> shift);
  }
  // Wide channels lose their low bits and narrow ones are filled with zeros, so a full 10-bit 1023
  // gives 255 but a full 5-bit 31 gives 248. The test for 32 avoids a shift by the whole word
  // width, which is undefined.
  std::uint8_t Extract(std::uint32_t pixel) const {
    if (width == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift & (width >= 32 ? ~0u : (1u << width) - 1);
    return static_cast<std::uint8_t>(width >= 8 ? v >> (width - 8) : v << (8 - width));
  }
};

// What ReadHeaders finds out for the pixel stages. The masks start as 5-5-5, the layout of 16-bit
// pixels in a file that brings no masks of its own.
struct TReadState {
  TBmpInfoHeader header;
  std::int32_t rows = 0;
  bool topDown = false;
  std::array<TRGB, kMaxPalette> palette{};
  std::uint32_t masks[3] = {kRed555, kGreen555, kBlue555};
  std::int32_t paletteCount = 0;
  std::int32_t paletteEntryBytes = 4;
};

// Describes the depth as samples for the caller. A 16-bit image is reported as three samples of 5
// bits whatever its masks are.
void SetBmpSampleFields(TIOParamsVals& p, std::int32_t bits) {
  switch (bits) {
    case 16: p.BitsPerSample = 5, p.SamplesPerPixel = 3; break;
    case 24:
    case 32: p.BitsPerSample = 8, p.SamplesPerPixel = 3; break;
    default: p.BitsPerSample = bits, p.SamplesPerPixel = 1; break;
  }
}

// Reads the info header, the masks and the palette; false when they are not all there or
// make no sense.
bool ReadHeaders(TStream& s, TIOParamsVals& p, TReadState& st) {
  std::uint8_t sizeBytes[4];
  if (!ReadExactly(s, sizeBytes, 4)) return false;
  // The size field decides which layout follows, so it is read ahead and then given back; both
  // branches read their header from its first byte.
  s.Seek(-4, soFromCurrent);
  const std::uint32_t size = LeDword(sizeBytes);
  const std::int64_t left = std::int64_t{s.Size()} - s.Position();
  if (size == kCoreHeaderSize) {
    std::uint8_t core[kCoreHeaderSize];
    if (!ReadExactly(s, core, kCoreHeaderSize)) return false;
    st.header = ParseCoreHeader(core);
    p.BMP_Version = ioBMP_BMOS2V1;
    p.DpiX = gSystemDPIX;
    p.DpiY = gSystemDPIY;
    st.paletteCount = st.header.BitCount <= 8 ? 1 << st.header.BitCount : 0;
    st.paletteEntryBytes = 3;
  } else {
    // The smallest Windows-style header still holds width, height, planes and bit count.
    if (size < 16 || size > left) return false;
    // Zero-filled, so that the fields a short header leaves out parse as 0. Of a longer header the
    // first 64 bytes are kept and the rest skipped, to reach what follows it: 124 bytes are 64
    // read and 60 skipped.
    std::uint8_t info[kOs2V2HeaderSize]{};
    const std::int32_t taken = std::min<std::int32_t>(static_cast<std::int32_t>(size), kOs2V2HeaderSize);
    if (!ReadExactly(s, info, taken)) return false;
    if (size > kOs2V2HeaderSize) s.Seek(static_cast<std::int32_t>(size) - kOs2V2HeaderSize, soFromCurrent);
    st.header = ParseInfoHeader(info);
    st.header.Size = size;
    p.BMP_Version = size == kOs2V2HeaderSize ? ioBMP_BMOS2V2 : size == kInfoHeaderSize ? ioBMP_BM3 : ioBMP_BM;
    p.DpiX = DpiFromPixelsPerMetre(st.header.XPelsPerMeter, gSystemDPIX);
    p.DpiY = DpiFromPixelsPerMetre(st.header.YPelsPerMeter, gSystemDPIY);
    // A count above the limit is treated as not given. Up to 8 bits that means the full palette,
    // 256 entries for 8 bits; deeper images then have none.
    std::uint32_t colours = st.header.ClrUsed > kMaxPalette ? 0 : st.header.ClrUsed;
    if (colours == 0 && st.header.BitCount <= 8) colours = 1u << st.header.BitCount;
    st.paletteCount = static_cast<std::int32_t>(colours);
    if (st.header.Compression == kCompressionBitFields) {
      // Headers of 52 bytes and more (but the OS/2 one) carry the masks themselves; the
      // 40-byte header has them right after it, before any palette.
      std::uint8_t masks[kBitfieldMaskBytes];
      if (size >= kHeaderWithMasksSize && size != kOs2V2HeaderSize) {
        std::copy_n(info + kHeaderMasksOffset, kBitfieldMaskBytes, masks);
      } else if (!ReadExactly(s, masks, kBitfieldMaskBytes)) {
        return false;
      }
      for (int i = 0; i < 3; ++i) st.masks[i] = LeDword(masks + 4 * i);
    }
  }
  if (st.paletteCount > 0) {
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(st.paletteCount * st.paletteEntryBytes));
    if (!ReadExactly(s, entries.data(), static_cast<std::int64_t>(entries.size()))) return false;
    p.ColorMap = std::make_unique<TRGB[]>(static_cast<std::size_t>(st.paletteCount));
    p.ColorMapCount = st.paletteCount;
    for (std::int32_t i = 0; i < st.paletteCount; ++i) {
      const std::uint8_t* e = entries.data() + i * st.paletteEntryBytes;
      // TRGB takes blue, green, red, the order in the file. The fourth byte of a 4-byte entry is
      // skipped by the stride.
      p.ColorMap[i] = TRGB{e[0], e[1], e[2]};
      st.palette[static_cast<std::size_t>(i)] = p.ColorMap[i];
    }
  }
  st.topDown = st.header.Height < 0;
  // Negated in 64 bits because -2147483648 has no positive 32-bit counterpart; it becomes
  // 2147483647.
  st.rows = st.topDown ? static_cast<std::int32_t>(std::min<std::int64_t>(-std::int64_t{st.header.Height}, INT32_MAX))
                       : st.header.Height;
  return true;
}

bool WhiteBlackPalette(const TIOParamsVals& p) {
  auto is = [](TRGB c, std::uint8_t v) { return c.r == v && c.g == v && c.b == v; };
  return p.ColorMapCount == 2 && is(p.ColorMap[0], 255) && is(p.ColorMap[1], 0);
}

// Expands one stored row into the raster row.
void DecodeBmpRow(const TReadState& st, bool invert, const std::uint8_t* src, std::uint8_t* dst, std::int32_t rowLen) {
  // The row length serves the 1-bit case alone, which copies whole bytes, so src must hold that
  // many. The other depths go by the width and leave the raster row's padding untouched.
  const std::int32_t w = st.header.Width;
  auto* out = reinterpret_cast<TRGB*>(dst);
  switch (st.header.BitCount) {
    case 1:
      for (std::int32_t i = 0; i < rowLen; ++i) dst[i] = invert ? static_cast<std::uint8_t>(~src[i]) : src[i];
      return;
    case 4:
      // The high half of a byte is the left pixel: 0x3A gives entry 3, then entry 10.
      for (std::int32_t x = 0; x < w; ++x) out[x] = st.palette[x % 2 == 0 ? src[x / 2] >> 4 : src[x / 2] & 0x0F];
      return;
    case 8:
      for (std::int32_t x = 0; x < w; ++x) out[x] = st.palette[src[x]];
      return;
    case 16: {
      const TChannel r(st.masks[0]), g(st.masks[1]), b(st.masks[2]);
      for (std::int32_t x = 0; x < w; ++x) {
        const std::uint32_t pixel = LeWord(src + 2 * x);
        out[x] = TRGB{b.Extract(pixel), g.Extract(pixel), r.Extract(pixel)};
      }
      return;
    }
    case 24: std::copy_n(src, static_cast<std::size_t>(w) * 3, dst); return;
    default:  // 32: the fourth byte and any masks are not used
      for (std::int32_t x = 0; x < w; ++x) out[x] = TRGB{src[4 * x], src[4 * x + 1], src[4 * x + 2]};
      return;
  }
}

// Must stay in step with DecodeBmpRow, whose default case takes any other depth for 32 bits.
// Run-length data are refused here for 1 to 16 bits, as they have decoders of their own.
bool HasRowDecoder(const TBmpInfoHeader& h) {
  switch (h.BitCount) {
    case 1:
    case 4:
    case 8: return h.Compression == kCompressionNone;
    case 16: return h.Compression == kCompressionNone || h.Compression == kCompressionBitFields;
    case 24:
    case 32: return true;
    default: return false;
  }
}

}  // namespace

void BMPReadStream(TStream& Stream, TRKBitmap& Bitmap, std::int32_t Size, TIOParamsVals& IOParams,
                   TProgressRec& Progress, bool ParamsOnly) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  // The pixel offset and Size count from here, not from the stream's start, so a bitmap may lie
  // inside a larger stream.
  const std::int32_t start = Stream.Position();
  std::uint8_t fileHeader[kFileHeaderSize];
  if (!ReadExactly(Stream, fileHeader, kFileHeaderSize) || LeWord(fileHeader) != kBitmapSignature) {
    aborting = true;
    return;
  }
  const std::uint32_t fileSize = LeDword(fileHeader + 2);
  const std::uint32_t pixelOffset = LeDword(fileHeader + 10);
  // The caller's size wins over the file's own; it serves only to bound the run-length data.
  if (Size <= 0 && fileSize != 0 && fileSize <= INT32_MAX) Size = static_cast<std::int32_t>(fileSize);
  IOParams.ColorMap.reset();
  IOParams.ColorMapCount = 0;
  TReadState st;
  if (!ReadHeaders(Stream, IOParams, st)) {
    aborting = true;
    return;
  }
  const TBmpInfoHeader& h = st.header;
  IOParams.Width = h.Width;
  // Top-down files store their height negated; the raster and the record take its size.
  IOParams.Height = st.rows;
  SetBmpSampleFields(IOParams, h.BitCount);
  const bool rle = h.Compression == kCompressionRle8 || h.Compression == kCompressionRle4;
  IOParams.BMP_Compression = rle ? ioBMP_RLE : ioBMP_UNCOMPRESSED;
  // An offset of 0 means that the pixels follow the headers directly. The 64-bit sum keeps a huge
  // offset from wrapping to a position inside the stream.
  const std::int64_t pixelPos = pixelOffset != 0 ? std::int64_t{start} + pixelOffset : Stream.Position();
  const bool pixelsInside = pixelPos <= Stream.Size();
  if (pixelsInside) Stream.SetPosition(static_cast<std::int32_t>(pixelPos));
  if (ParamsOnly) return;
  if (!pixelsInside) {
    aborting = true;
    return;
  }

  const std::int64_t dataLeft = std::int64_t{Stream.Size()} - Stream.Position();
  const std::int64_t rowLen = StoredRowLength(h.Width, h.BitCount);
  // The raster has 1 or 24 bits a pixel whatever the file has: 5 pixels of 8 bits are 8 bytes
  // stored and 16 in the raster.
  const std::int64_t rasterRowLen = StoredRowLength(h.Width, h.BitCount == 1 ? 1 : 24);
  const bool rleRows = rle && h.BitCount == (h.Compression == kCompressionRle8 ? 8 : 4);
  // A depth or compression that no decoder reads fails rather than leave the raster unfilled.
  if (h.Width <= 0 || st.rows <= 0 || h.BitCount == 0 || !(rleRows || HasRowDecoder(h)) ||
      !RasterFitsData(rasterRowLen, st.rows, dataLeft)) {
    aborting = true;
    return;
  }
  // The raster of a large picture takes long to set up.
  if (LoadStopped(Progress, aborting)) return;
  Bitmap.Allocate(h.Width, st.rows, h.BitCount == 1 ? rk1g : rk24RGB);
  const double factor = 100.0 / st.rows;
  Progress.Per1 = factor;
  auto report = [&](std::int32_t done) {
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(done * factor));
  };
  // Bottom-up files start with the lowest row: of 100 rows, file row 0 goes to raster row 99.
  auto rasterRow = [&](std::int32_t fileRow) { return st.topDown ? fileRow : st.rows - 1 - fileRow; };

  if (rleRows) {
    // What remains of Size after the headers, so 1000 bytes with pixels at 54 leave 946; without a
    // Size, the header's image size. The clamp keeps a false value from asking for more than the
    // stream holds, or less than nothing.
    std::int64_t length = Size > 0 ? std::int64_t{Size} - (Stream.Position() - start) : h.ImageSize;
    length = std::clamp<std::int64_t>(length, 0, dataLeft);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
    const std::int32_t got = Stream.Read(data.data(), static_cast<std::int32_t>(length));
    data.resize(static_cast<std::size_t>(std::max(got, 0)));
    const TRleTarget target{Bitmap, rasterRow,
                            [&](std::int32_t done) {
                              report(done);
                              return !aborting;
                            },
                            st.palette.data()};
    const bool complete = h.BitCount == 8 ? DecodeRle8(data, target) : DecodeRle4(data, target);
    if (!complete) aborting = true;
    return;
  }
  // The 1-bit raster takes the bits without their palette, so a palette of exactly white then
  // black has them inverted; any other leaves them as stored.
  const bool invert = h.BitCount == 1 && WhiteBlackPalette(IOParams);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowLen));
  for (std::int32_t k = 0; k < st.rows; ++k) {
    // Reported before the test, so that a stop raised during the report ends the load before
    // another row is read.
    report(k);
    if (aborting) break;
    if (!ReadExactly(Stream, row.data(), rowLen)) {
      // The file ends early: the rows read so far stay.
      aborting = true;
      break;
    }
    DecodeBmpRow(st, invert, row.data(), Bitmap.GetScanLine(rasterRow(k)), Bitmap.GetRowLen());
  }
}
