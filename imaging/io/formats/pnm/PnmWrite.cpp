/*
 * Writes a raster as a binary anymap: P4 for bitmaps, P5 for grey and P6 for colour. The pixel
 * format and the sample parameters pick the kind once, and the header, the row size and the row
 * loop all follow from that choice. Each row is built in one reused buffer and handed to
 * SafeStreamWrite together with the abort flag.
 */
#include <memory>
#include <string>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/pnm/PnmFilter.h"
#include "imaging/model/containers/SafeStreamWrite.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

std::string CommentText(const TStringList& comments) {
  std::string text;
  // The leading line break ends the line the magic number stands on. Grey, 3 by 2, with the
  // comment "a" gives "P5 ", "# a" and "3 2 255" on three lines.
  for (std::int32_t i = 0; i < comments.Count(); ++i) text += "\n# " + comments.Strings(i) + "\n";
  return text;
}

}  // namespace

void PXMWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  if (Bitmap.PixelFormat != rk1g && Bitmap.PixelFormat != rk24RGB) {
    aborting = true;
    return;
  }
  // An rk1g raster is written as P4 whatever the parameters ask; the reverse case needs the 1-bit
  // copy below.
  const bool bits = Bitmap.PixelFormat == rk1g || (IOParams.BitsPerSample == 1 && IOParams.SamplesPerPixel == 1);
  const bool grey = !bits && IOParams.BitsPerSample == 8 && IOParams.SamplesPerPixel == 1;
  // A 24-bit raster written as a bitmap goes through a 1-bit copy; the caller's stays.
  std::unique_ptr<TRKBitmap> copy;
  TRKBitmap* raster = &Bitmap;
  if (bits && Bitmap.PixelFormat != rk1g) {
    copy = ConvertedCopy(Bitmap, rk1g);
    raster = copy.get();
  }
  const std::int32_t w = raster->Width, h = raster->Height;
  std::string header = std::string(bits ? "P4 " : grey ? "P5 " : "P6 ") + CommentText(IOParams.PXM_Comments) +
                       std::to_string(w) + " " + std::to_string(h) + (bits ? "" : " 255") + "\n";
  SafeStreamWrite(Stream, aborting, header.data(), static_cast<std::int32_t>(header.size()));
  // The parameters now tell what was written, not what was asked for.
  IOParams.BitsPerSample = bits ? 1 : 8;
  IOParams.SamplesPerPixel = bits || grey ? 1 : 3;
  Progress.Per1 = 100.0 / h;
  // Rows are packed without padding: a width of 10 takes 2, 10 or 30 bytes.
  const std::int32_t rowBytes = bits ? (w + 7) / 8 : grey ? w : 3 * w;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes));
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = raster->GetScanLine(y);
    if (bits) {
      // The raster's set bit is white, the file's 1 black; bits past the width stay 0.
      for (std::int32_t i = 0; i < rowBytes; ++i) out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(~row[i]);
      // For a width of 10 the shift is 6 and the mask 0xC0, which keeps the two used bits of the
      // last byte.
      if (w % 8 != 0) out.back() &= static_cast<std::uint8_t>(0xFF << (8 - w % 8));
    } else {
      const auto* px = reinterpret_cast<const TRGB*>(row);
      for (std::int32_t x = 0; x < w; ++x) {
        const TRGB c = px[x];
        if (grey) {
          out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(_RGBToGray(c));
        } else {
          std::uint8_t* o = out.data() + 3 * static_cast<std::size_t>(x);
          o[0] = c.r, o[1] = c.g, o[2] = c.b;
        }
      }
    }
    SafeStreamWrite(Stream, aborting, out.data(), rowBytes);
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>((y + 1) * Progress.Per1));
  }
}
