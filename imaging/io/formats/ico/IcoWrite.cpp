/*
 * Builds an icon in memory and sends it to the target in one piece. TIconWriter reserves room for
 * the directory when constructed; then, for each image, Next reports progress and says whether to
 * go on, and WriteImage appends the header, palette, colour rows and AND rows and records an
 * entry. Finish comes last, since it fills the reserved directory from those entries and passes
 * the result on. ICOWriteStream makes all images from one raster, ICOWriteImages takes a raster
 * for each, and RKWriteICOImages puts the latter into a file. A shared abort flag decides whether
 * anything reaches the target.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/bmp/BmpHeader.h"
#include "imaging/io/formats/ico/IcoDirectory.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/containers/SafeStreamWrite.h"
#include "imaging/processing/geometry/ResampleImage.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"

namespace {

// The depth an image is written at when its entry asks for none: by the parameters.
std::int32_t DepthFromParams(const TIOParamsVals& p) {
  if (p.BitsPerSample == 8 && p.SamplesPerPixel == 3) return 24;
  if (p.BitsPerSample == 8 && p.SamplesPerPixel == 4) return 32;
  if (p.SamplesPerPixel == 1 && (p.BitsPerSample == 1 || p.BitsPerSample == 4)) return p.BitsPerSample;
  // Whatever else the parameters say, such as 2 bits in one sample, is written with a palette of
  // 256 colours.
  return 8;
}

// The result has to be 1, 4, 8, 24 or 32, because WriteImage takes any depth it has no case for as
// a palette depth. A request for 16 therefore becomes 24.
std::int32_t DepthFor(std::int32_t bitCount, const TIOParamsVals& p) {
  switch (bitCount) {
    case 0: return DepthFromParams(p);
    case 1:
    case 4:
    case 8:
    case 32: return bitCount;
    default: return 24;
  }
}

// Writes the directory's place, then one image after another, then the directory. The icon
// is made in memory and goes to the stream whole, so an icon that fails writes nothing.
class TIconWriter {
 public:
  TIconWriter(TStream& target, TProgressRec& progress, std::int32_t count)
      : target_(target), progress_(progress), aborting_(AbortFlag(progress, localAbort_)), start_(0), count_(count) {
    // The zeroed block keeps the place of the directory, so that image offsets are final from the
    // start: with three images the first lies at 6 + 3 * 16 = 54.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(kIconHeaderSize + count * kIconEntrySize), 0);
    PutLeWord(head.data() + 2, kIconType);
    PutLeWord(head.data() + 4, static_cast<std::uint32_t>(count));
    Put(head.data(), static_cast<std::int64_t>(head.size()));
  }

  // Before image i; false when the loop is to stop.
  bool Next(std::int32_t i) {
    // With three images the reports are 0, 33 and 66. The callback may set the flag, so the flag
    // is tested after it.
    if (progress_.OnProgress) progress_.OnProgress(progress_.Sender, static_cast<std::int32_t>(i * (100.0 / count_)));
    return !aborting_;
  }

  void WriteImage(TRKBitmap& source, std::int32_t bits, TIOParamsVals& p) {
    // Rows are converted to the depth written, so that no row is read beyond its raster.
    std::unique_ptr<TRKBitmap> converted;
    TRKBitmap* raster = &source;
    const TRKPixelFormat format = bits == 1 ? rk1g : rk24RGB;
    // The conversion works on a copy and leaves the caller's raster alone; the alpha channel is
    // later taken from the source, not from this copy.
    if (source.PixelFormat != format) {
      converted = std::make_unique<TRKBitmap>();
      converted->Assign(&source);
      converted->SetPixelFormat(format);
      raster = converted.get();
    }
    const std::int32_t w = raster->Width, h = raster->Height;
    const std::int64_t xorLen = StoredRowLength(w, bits), andLen = StoredRowLength(w, 1);
    const std::int32_t imageStart = s_.Position();
    TBmpInfoHeader info;
    info.Size = kInfoHeaderSize;
    info.Width = w;
    // Doubled because the AND rows count as part of the image: a raster 32 high is stored as 64,
    // which the reader halves again.
    info.Height = h * 2;
    info.BitCount = static_cast<std::uint16_t>(bits);
    info.ImageSize = bits >= 24 ? 0 : static_cast<std::uint32_t>(h * xorLen + std::int64_t{w} * h / 8);
    info.XPelsPerMeter = PixelsPerMetreFromDpi(p.DpiX);
    info.YPelsPerMeter = PixelsPerMetreFromDpi(p.DpiY);
    std::uint8_t header[kInfoHeaderSize];
    FormatInfoHeader(info, header);
    Put(header, kInfoHeaderSize);

    std::unique_ptr<TRKQuantizer> quantizer;
    if (bits == 1) {
      const std::uint8_t blackWhite[8] = {0, 0, 0, 0, 255, 255, 255, 0};
      Put(blackWhite, 8);
    } else if (bits == 4 || bits == 8) {
      const std::int32_t n = 1 << bits;
      // The palette is made inside the parameters, which is how the caller receives it. The
      // quantizer works on the same memory, so it must not be replaced before the last row is
      // written.
      p.ColorMap = std::make_unique<TRGB[]>(static_cast<std::size_t>(n));
      p.ColorMapCount = n;
      quantizer = std::make_unique<TRKQuantizer>(*raster, std::span<TRGB>(p.ColorMap.get(), static_cast<std::size_t>(n)), n);
      std::vector<std::uint8_t> entries(static_cast<std::size_t>(n) * 4, 0);
      for (std::int32_t i = 0; i < n; ++i) {
        const TRGB c = p.ColorMap[i];
        // Stored entries run blue, green, red and a zero byte.
        entries[4 * static_cast<std::size_t>(i)] = c.b, entries[4 * static_cast<std::size_t>(i) + 1] = c.g,
                                          entries[4 * static_cast<std::size_t>(i) + 2] = c.r;
      }
      Put(entries.data(), static_cast<std::int64_t>(entries.size()));
    }
    // A raster without an alpha channel is opaque; none is added to it.
    TRKBitmap* alpha = bits != 24 && source.GetHasAlphaChannel() ? source.GetAlphaChannel() : nullptr;
    // One buffer serves both kinds of row, hence the larger of the two lengths.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(xorLen, andLen)));
    for (std::int32_t y = h - 1; y >= 0; --y) {
      // Clearing is needed for each row: the padding must be zero, and 4-bit pixels are joined
      // with |=, which would mix in the row before.
      std::fill(row.begin(), row.end(), 0);
      const std::uint8_t* src = raster->GetScanLine(y);
      const auto* px = reinterpret_cast<const TRGB*>(src);
      switch (bits) {
        case 1: std::copy_n(src, std::min<std::int64_t>(xorLen, raster->GetRowLen()), row.begin()); break;
        case 24: std::copy_n(src, static_cast<std::size_t>(w) * 3, row.begin()); break;
        case 32:
          for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t* o = row.data() + 4 * x;
            o[0] = px[x].b, o[1] = px[x].g, o[2] = px[x].r, o[3] = alpha ? alpha->GetPixels_rk8(x, y) : 255;
          }
          break;
        default:
          for (std::int32_t x = 0; x < w; ++x) {
            // A negative answer from the quantizer falls back to entry 0, which keeps the cast
            // from turning it into a high index.
            const auto index = static_cast<std::uint8_t>(std::max(quantizer->GetRGBIndex(px[x]), 0));
            if (bits == 8) row[static_cast<std::size_t>(x)] = index;
            else row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(index << (x % 2 == 0 ? 4 : 0));
          }
          break;
      }
      Put(row.data(), xorLen);
    }
    for (std::int32_t y = h - 1; y >= 0; --y) {
      std::fill(row.begin(), row.end(), 0);
      // Any alpha below 255 sets the bit, so a pixel of 254 counts as transparent here; at 32 bits
      // its exact alpha is kept in the colour rows as well.
      if (alpha && bits != 24)
        for (std::int32_t x = 0; x < w; ++x)
          if (alpha->GetPixels_rk8(x, y) < 255) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      // Without an alpha channel the rows are still written, all zero, since the doubled height
      // promises them.
      Put(row.data(), andLen);
    }
    // An image cut short gets no entry, so the directory lists only whole ones.
    if (aborting_) return;
    TIconEntry e;
    // A side of 256 wraps to 0, the directory's own way of writing 256.
    e.Width = static_cast<std::uint8_t>(w);
    e.Height = static_cast<std::uint8_t>(h);
    if (bits >= 24) {
      e.Planes = 1;
      e.BitCount = static_cast<std::uint16_t>(bits);
    } else {
      // The 256 colours of an 8-bit image do not fit the byte, so 255 is stored.
      e.ColorCount = static_cast<std::uint8_t>(std::min(1 << bits, 255));
    }
    e.BytesInRes = static_cast<std::uint32_t>(s_.Position() - imageStart);
    e.ImageOffset = static_cast<std::uint32_t>(imageStart - start_);
    entries_.push_back(e);
  }

  // Writes the directory of the images written whole and returns to the end.
  void Finish() {
    const std::int32_t end = s_.Position();
    // The room is sized by count_, as in the constructor, while the count written is that of the
    // entries recorded. The block thus covers exactly the reserved bytes and no image moves.
    std::vector<std::uint8_t> head(static_cast<std::size_t>(kIconHeaderSize + count_ * kIconEntrySize), 0);
    PutLeWord(head.data() + 2, kIconType);
    PutLeWord(head.data() + 4, static_cast<std::uint32_t>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) FormatIconEntry(entries_[i], head.data() + kIconHeaderSize + i * kIconEntrySize);
    s_.SetPosition(start_);
    Put(head.data(), static_cast<std::int64_t>(head.size()));
    s_.SetPosition(end);
    if (!aborting_) SafeStreamWrite(target_, aborting_, s_.Memory(), s_.Size());
  }

 private:
  void Put(const void* data, std::int64_t count) { SafeStreamWrite(s_, aborting_, data, static_cast<std::int32_t>(count)); }

  TStream& target_;
  TMemoryStream s_;
  TProgressRec& progress_;
  // Handed to AbortFlag as the fallback flag. It is declared before aborting_, so it is already
  // false when that reference is bound.
  bool localAbort_ = false;
  bool& aborting_;
  std::int32_t start_;
  std::int32_t count_;
  std::vector<TIconEntry> entries_;
};

}  // namespace

void ICOWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    std::span<const TIOICOSize> Sizes, std::span<const std::int32_t> BitCounts) {
  // The shorter span decides how many images are written.
  const std::size_t n = std::min(Sizes.size(), BitCounts.size());
  IOParams.ColorMap.reset();
  IOParams.ColorMapCount = 0;
  // With these values DepthFromParams gives 1, so a bit count of 0 writes such a raster at 1 bit.
  // The change stays in the caller's parameters.
  if (Bitmap.PixelFormat != rk24RGB) IOParams.BitsPerSample = IOParams.SamplesPerPixel = 1;
  TIconWriter writer(Stream, Progress, static_cast<std::int32_t>(n));
  TRKBitmap scratch;
  for (std::size_t i = 0; i < n; ++i) {
    if (!writer.Next(static_cast<std::int32_t>(i))) break;
    // Copied anew for each size, so that every resize starts from the original and not from the
    // result before.
    scratch.Assign(&Bitmap);
    if (Sizes[i].Width != scratch.Width || Sizes[i].Height != scratch.Height)
      ResampleImage(&scratch, Sizes[i].Width, Sizes[i].Height, scratch.PixelFormat == rk1g ? rfNone : rfFastLinear,
                    nullptr, nullptr);
    writer.WriteImage(scratch, DepthFor(BitCounts[i], IOParams), IOParams);
  }
  writer.Finish();
}

void ICOWriteImages(TStream& Stream, std::span<const TIcoImage> Images, TProgressRec& Progress) {
  TIconWriter writer(Stream, Progress, static_cast<std::int32_t>(Images.size()));
  for (std::size_t i = 0; i < Images.size(); ++i) {
    if (!writer.Next(static_cast<std::int32_t>(i))) break;
    TIOParamsVals& p = *Images[i].IOParams;
    // Done for each image on its own parameters, ahead of DepthFromParams, which reads them.
    if (Images[i].Bitmap->PixelFormat != rk24RGB) p.BitsPerSample = p.SamplesPerPixel = 1;
    writer.WriteImage(*Images[i].Bitmap, DepthFromParams(p), p);
  }
  writer.Finish();
}

void RKWriteICOImages(const AnsiString& FileName, std::span<const TIcoImage> Images) {
  TSafeFileStream file(FileName);
  // The flag is how the writer's failure gets back here to decide whether the file is replaced.
  bool failed = false;
  TProgressRec progress;
  progress.Aborting = &failed;
  ICOWriteImages(file, Images, progress);
  file.CommitIf(!failed);
}
