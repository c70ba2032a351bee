/*
 * Writes a raster as a BMP of 1, 4, 8 or 24 bits per pixel, converting it first where its format
 * does not suit the depth. Provisional headers go out first, then the writer struct emits the
 * palette, if there is one, and the rows, and at last the headers are written again with the sizes
 * and offsets found on the way, so the stream must be able to seek. Both parts share one abort
 * flag by reference, so a stop raised during the rows also prevents the final header pass.
 */
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/bmp/BmpFilter.h"
#include "imaging/io/formats/bmp/BmpHeader.h"
#include "imaging/io/formats/bmp/BmpRle.h"
#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/containers/SafeStreamWrite.h"

namespace {

constexpr std::uint8_t kEndOfBitmap[2] = {0, 1};

// Holds references to the caller's objects, so it must not outlive the BMPWriteStream call that
// builds it.
struct TBmpWriter {
  TStream& s;
  TRKBitmap& bitmap;
  TIOParamsVals& p;
  TProgressRec& progress;
  bool& aborting;
  bool core;

  void Put(const void* data, std::int64_t count) { SafeStreamWrite(s, aborting, data, static_cast<std::int32_t>(count)); }

  void WritePalette(std::span<const TRGB> colours) {
    // The OS/2 1.x header goes with 3-byte entries, the others with 4. The fourth byte stays 0
    // because the vector starts zeroed.
    const std::int32_t entry = core ? 3 : 4;
    std::vector<std::uint8_t> bytes(colours.size() * static_cast<std::size_t>(entry));
    for (std::size_t i = 0; i < colours.size(); ++i) {
      std::uint8_t* e = bytes.data() + i * static_cast<std::size_t>(entry);
      e[0] = colours[i].b, e[1] = colours[i].g, e[2] = colours[i].r;
    }
    Put(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }

  // Calls Row(k, rasterRow) from the bottom row up, reporting progress before each.
  template <typename RowFn>
  void EachRowFromBottom(TRKBitmap& raster, RowFn Row) {
    const std::int32_t h = raster.Height;
    for (std::int32_t k = 0; k < h; ++k) {
      // The floating-point product cannot overflow for tall images. With h = 200, row k = 50
      // reports 25; 100 is not reached here.
      if (progress.OnProgress) progress.OnProgress(progress.Sender, static_cast<std::int32_t>(k * 100.0 / h));
      // Tested after the event, so that a stop requested by its handler takes effect before the
      // next row is written.
      if (aborting) return;
      Row(raster.GetScanLine(h - 1 - k));
    }
  }

  void WriteRowsAsStored(TRKBitmap& raster) {
    // Rows go out unchanged at the raster's own row length, so its padding and channel order must
    // already be those of the file.
    EachRowFromBottom(raster, [&](const std::uint8_t* row) { Put(row, raster.GetRowLen()); });
  }

  void WriteOneBit() {
    TRGB black{0, 0, 0}, white{255, 255, 255};
    std::unique_ptr<TRKBitmap> owned;
    TRKBitmap* raster = &bitmap;
    std::vector<TRGB> colours{black, white};
    if (bitmap.PixelFormat != rk1g) {
      TRGB c1, c2;
      // When this gives no raster, the plain conversion to rk1g takes over and the black and white
      // palette stays. Otherwise the palette is the pair it returned.
      owned = _ConvertTo1bitEx(bitmap, c1, c2);
      if (owned) {
        colours = {c1, c2};
      } else {
        owned = ConvertedCopy(bitmap, rk1g);
      }
      raster = owned.get();
    }
    KeepColorMap(p, colours);
    WritePalette(colours);
    WriteRowsAsStored(*raster);
  }

  void WriteIndexed(std::int32_t bits, bool rle) {
    std::unique_ptr<TRKBitmap> owned;
    TRKBitmap* raster = &bitmap;
    if (bitmap.PixelFormat != rk24RGB) {
      owned = ConvertedCopy(bitmap, rk24RGB);
      raster = owned.get();
    }
    const std::int32_t n = 1 << bits;
    std::vector<TRGB> colours(static_cast<std::size_t>(n));
    // Has to come before the palette is recorded and written, as the row indices below are looked
    // up in this same quantizer.
    TRKQuantizer quantizer(*raster, colours, n);
    KeepColorMap(p, colours);
    WritePalette(colours);
    const std::int32_t w = raster->Width;
    const auto rowLen = static_cast<std::size_t>(StoredRowLength(w, bits));
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(w));
    // Sized for either form: an encoded row needs at most 2 bytes per pixel + 2, so for w = 10 the
    // 38 bytes here exceed the 22 needed.
    std::vector<std::uint8_t> out(std::max(rowLen, static_cast<std::size_t>(w) * 3 + 8));
    EachRowFromBottom(*raster, [&](const std::uint8_t* row) {
      const auto* px = reinterpret_cast<const TRGB*>(row);
      // A negative result from the lookup becomes entry 0, so it cannot wrap to a high index in
      // the cast.
      for (std::int32_t x = 0; x < w; ++x) indices[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::max(quantizer.GetRGBIndex(px[x]), 0));
      std::int64_t count = static_cast<std::int64_t>(rowLen);
      if (rle) {
        count = bits == 8 ? EncodeRle8Row(indices.data(), w, out.data()) : EncodeRle4Row(indices.data(), w, out.data());
      } else if (bits == 8) {
        std::fill(out.begin(), out.end(), 0);
        std::copy(indices.begin(), indices.end(), out.begin());
      } else {
        // Clearing is needed for each row because the nibbles are combined with OR and would mix
        // with the previous row's. It also zeroes the padding. Indices 1 2 3 give the bytes 0x12
        // 0x30.
        std::fill(out.begin(), out.end(), 0);
        // An odd last pixel takes the high nibble of its byte.
        for (std::int32_t x = 0; x < w; ++x) out[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(indices[static_cast<std::size_t>(x)] << (x % 2 == 0 ? 4 : 0));
      }
      Put(out.data(), count);
    });
  }

  void WriteTrueColour() {
    std::unique_ptr<TRKBitmap> owned;
    TRKBitmap* raster = &bitmap;
    if (bitmap.PixelFormat != rk24RGB) {
      owned = ConvertedCopy(bitmap, rk24RGB);
      raster = owned.get();
    }
    WriteRowsAsStored(*raster);
  }
};

}  // namespace

void BMPWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  // A BitsPerSample of 1 or 4 wins whatever SamplesPerPixel says; otherwise one sample means 8
  // bits and any other number 24.
  const std::int32_t bits = IOParams.BitsPerSample == 1 || IOParams.BitsPerSample == 4 ? IOParams.BitsPerSample
                            : IOParams.SamplesPerPixel == 1                             ? 8
                                                                                        : 24;
  const bool core = IOParams.BMP_Version == ioBMP_BMOS2V1;
  const bool rleAsked = IOParams.BMP_Compression == ioBMP_RLE && (bits == 4 || bits == 8);
  const bool rle = rleAsked && !core;
  TBmpWriter w{Stream, Bitmap, IOParams, Progress, aborting, core};

  // The bitmap may begin in the middle of a stream, so the size and data offset below are taken
  // relative to this position.
  const std::int32_t start = Stream.Position();
  std::uint8_t fileHeader[kFileHeaderSize]{};
  PutLeWord(fileHeader, kBitmapSignature);
  w.Put(fileHeader, kFileHeaderSize);

  TBmpInfoHeader h;
  h.Size = core ? kCoreHeaderSize : IOParams.BMP_Version == ioBMP_BMOS2V2 ? kOs2V2HeaderSize : kInfoHeaderSize;
  h.Width = Bitmap.Width;
  h.Height = Bitmap.Height;
  h.Compression = rle ? (bits == 4 ? kCompressionRle4 : kCompressionRle8) : kCompressionNone;
  h.XPelsPerMeter = PixelsPerMetreFromDpi(IOParams.DpiX);
  h.YPelsPerMeter = PixelsPerMetreFromDpi(IOParams.DpiY);
  h.ClrUsed = bits <= 8 ? 1u << bits : 0;
  h.ClrImportant = 1u << bits;
  const std::int32_t headerPos = Stream.Position();
  // The same buffer is formatted and written twice at the same size, so the second pass overwrites
  // exactly the bytes of the first.
  std::vector<std::uint8_t> header(h.Size, 0);
  core ? FormatCoreHeader(h, header.data()) : FormatInfoHeader(h, header.data());
  w.Put(header.data(), h.Size);

  const std::int32_t paletteStart = Stream.Position();
  std::int32_t dataStart = paletteStart;
  if (bits == 1) {
    w.WriteOneBit();
  } else if (bits <= 8) {
    w.WriteIndexed(bits, rle);
  } else {
    w.WriteTrueColour();
  }
  // Skips the palette just written: 256 entries of 4 bytes put the pixels 1024 bytes after
  // paletteStart.
  if (bits <= 8) dataStart = paletteStart + (1 << bits) * (core ? 3 : 4);
  if (rleAsked && !aborting) w.Put(kEndOfBitmap, 2);
  // After an abort the provisional headers stay in the stream, and its position is left where
  // writing stopped.
  if (aborting) return;

  const std::int32_t end = Stream.Position();
  PutLeDword(fileHeader + 2, static_cast<std::uint32_t>(end - start));
  PutLeDword(fileHeader + 10, static_cast<std::uint32_t>(dataStart - start));
  h.BitCount = static_cast<std::uint16_t>(bits);
  h.ImageSize = static_cast<std::uint32_t>(end - dataStart);
  core ? FormatCoreHeader(h, header.data()) : FormatInfoHeader(h, header.data());
  Stream.SetPosition(start);
  w.Put(fileHeader, kFileHeaderSize);
  Stream.SetPosition(headerPos);
  w.Put(header.data(), h.Size);
  // Leaves the stream after the bitmap instead of after the rewritten header, so that the caller
  // can go on writing.
  Stream.SetPosition(end);
}
