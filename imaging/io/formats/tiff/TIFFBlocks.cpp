#include "imaging/io/formats/tiff/TIFFBlocks.h"

#include <algorithm>
#include <memory>

#include "imaging/io/formats/tiff/TIFFAbort.h"
#include "imaging/io/formats/tiff/TIFFJpegStrip.h"
#include "imaging/io/formats/tiff/TIFFPixels.h"
#include "imaging/io/formats/tiff/TIFFRowDecoder.h"

namespace {

struct Layout {
  std::int32_t blockWidth;
  std::int32_t blockHeight;
  std::int32_t across;
  std::int32_t down;
  std::int32_t planes;
  std::int32_t samplesInPlane;
  const std::vector<std::uint32_t>* offsets;
  const std::vector<std::uint32_t>* counts;
};

Layout LayoutOf(const TTIFFVars& v) {
  Layout l{};
  const bool separate = v.PlanarConfig == 2;
  l.planes = separate ? v.SamplesPerPixel : 1;
  l.samplesInPlane = separate ? 1 : v.SamplesPerPixel;
  if (v.Tiled()) {
    l.blockWidth = v.TileWidth;
    l.blockHeight = v.TileLength;
    const bool tileArrays = !v.TileOffsets.empty();
    l.offsets = tileArrays ? &v.TileOffsets : &v.StripOffsets;
    l.counts = tileArrays ? &v.TileByteCounts : &v.StripByteCounts;
  } else {
    l.blockWidth = v.ImageWidth;
    l.blockHeight = v.RowsPerStrip;
    l.offsets = &v.StripOffsets;
    l.counts = &v.StripByteCounts;
  }
  if (l.blockWidth > 0 && l.blockHeight > 0) {
    l.across = static_cast<std::int32_t>((static_cast<std::int64_t>(v.ImageWidth) + l.blockWidth - 1) / l.blockWidth);
    l.down = static_cast<std::int32_t>((static_cast<std::int64_t>(v.ImageHeight) + l.blockHeight - 1) / l.blockHeight);
  }
  return l;
}

// The bytes of block i: its byte count (0 or missing: to the stream's end), cut to the stream.
TStripBytes BlockData(const TTIFFVars& v, const Layout& l, TStream& Stream, std::size_t i) {
  const std::int64_t at = static_cast<std::int64_t>(v.Base) + (*l.offsets)[i];
  if (at < 0 || at >= v.StreamSize) return {};
  std::int64_t length = i < l.counts->size() ? (*l.counts)[i] : 0;
  if (length == 0 || length > v.StreamSize - at) length = v.StreamSize - at;
  TStripBytes data(static_cast<std::size_t>(length));
  Stream.SetPosition(static_cast<std::int32_t>(at));
  data.resize(static_cast<std::size_t>(std::max(0, Stream.Read(data.data(), static_cast<std::int32_t>(length)))));
  return data;
}

class Reporter {
 public:
  Reporter(TProgressRec& p, std::int64_t units) : p_(p), per_(units > 0 ? 100.0 / static_cast<double>(units) : 0) {}
  void Step() {
    ++done_;
    if (p_.OnProgress) p_.OnProgress(p_.Sender, static_cast<std::int32_t>(static_cast<double>(done_) * per_));
  }

 private:
  TProgressRec& p_;
  double per_;
  std::int64_t done_ = 0;
};

void DecodeJpegBlock(const TTIFFVars& v, TStripBytes data, TRKBitmap& Bitmap, std::int32_t x,
                     std::int32_t y, const Layout& l, TProgressRec& Progress, bool single) {
  TMemoryStream strip;
  strip.Write(data.data(), static_cast<std::int32_t>(data.size()));
  strip.SetPosition(0);
  std::unique_ptr<TMemoryStream> tables;
  if (!v.JpegTables.empty()) {
    tables = std::make_unique<TMemoryStream>();
    tables->Write(v.JpegTables.data(), static_cast<std::int32_t>(v.JpegTables.size()));
    tables->SetPosition(0);
  }
  TProgressRec quiet{nullptr, nullptr, 0, Progress.Aborting};
  TRKBitmap block;
  const bool keep = v.Photometric == tiffRGB;
  TIFFDecodeJpeg(strip, tables.get(), block, single ? Progress : quiet, keep);
  if (TIFFAborted(Progress) || block.PixelFormat != rk24RGB) return;
  if (keep) {
    for (std::int32_t r = 0; r < block.Height; ++r) {
      std::uint8_t* p = block.GetScanLine(r);
      for (std::int32_t c = 0; c < block.Width; ++c) std::swap(p[3 * c], p[3 * c + 2]);
    }
  }
  block.CopyRectTo(&Bitmap, 0, 0, x, y, std::min(block.Width, l.blockWidth), std::min(block.Height, l.blockHeight));
}

}  // namespace

void TIFFDecodeBlocks(const TTIFFVars& v, TStream& Stream, TRKBitmap& Bitmap, TRKMask* Mask, TProgressRec& Progress) {
  const Layout l = LayoutOf(v);
  if (l.across <= 0 || l.down <= 0) return;
  const std::int64_t perPlane = static_cast<std::int64_t>(l.across) * l.down;
  const bool jpeg = v.Compression == tiffJpeg;
  if (l.offsets->empty() || (jpeg && l.planes > 1)) {
    if (!l.offsets->empty()) TIFFAbort(Progress);
    return;
  }
  const std::int64_t rowBytes64 =
      (static_cast<std::int64_t>(l.blockWidth) * l.samplesInPlane * v.BitsPerSample + 7) / 8;
  const auto rowBytes = static_cast<std::int32_t>(rowBytes64);
  std::vector<std::vector<std::uint8_t>> planeRows(static_cast<std::size_t>(l.planes),
                                                   std::vector<std::uint8_t>(static_cast<std::size_t>(rowBytes) + 1));
  std::vector<const std::uint8_t*> rowsOfPlanes(static_cast<std::size_t>(l.planes));
  std::vector<std::uint16_t> samples(static_cast<std::size_t>(l.blockWidth) * static_cast<std::size_t>(v.SamplesPerPixel));
  Reporter report(Progress, jpeg ? perPlane : static_cast<std::int64_t>(v.ImageHeight) * l.across);

  for (std::int64_t block = 0; block < perPlane; ++block) {
    const std::int32_t x = static_cast<std::int32_t>(block % l.across) * l.blockWidth;
    const std::int32_t y = static_cast<std::int32_t>(block / l.across) * l.blockHeight;
    const std::int32_t width = std::min(l.blockWidth, v.ImageWidth - x);
    const std::int32_t rows = std::min(l.blockHeight, v.ImageHeight - y);
    std::vector<std::unique_ptr<TTIFFRowDecoder>> decoders;
    for (std::int32_t p = 0; p < l.planes; ++p) {
      const std::size_t index = static_cast<std::size_t>(p * perPlane + block);
      if (index >= l.offsets->size()) {
        TIFFAbort(Progress);
        return;
      }
      auto data = BlockData(v, l, Stream, index);
      if (jpeg) {
        DecodeJpegBlock(v, std::move(data), Bitmap, x, y, l, Progress, perPlane == 1);
        if (perPlane > 1) report.Step();
        break;
      }
      decoders.push_back(std::make_unique<TTIFFRowDecoder>(v, std::move(data), l.blockWidth, rowBytes));
    }
    for (std::int32_t r = 0; r < rows && !jpeg; ++r) {
      for (std::int32_t p = 0; p < l.planes; ++p) {
        auto& scratch = planeRows[static_cast<std::size_t>(p)];
        rowsOfPlanes[static_cast<std::size_t>(p)] = decoders[static_cast<std::size_t>(p)]->Next(scratch.data());
        if (!rowsOfPlanes[static_cast<std::size_t>(p)]) {
          TIFFAbort(Progress);
          return;
        }
        // LZW rows are always decoded into the scratch row.
        if (v.Predictor == kHorizontalDifferencing && v.Compression == tiffLZW)
          TIFFUndoPredictor(scratch.data(), l.blockWidth, l.samplesInPlane, v);
      }
      std::uint8_t* dest = Bitmap.GetScanLine(y + r);
      if (v.Bilevel()) {
        TIFFCopyBilevel(rowsOfPlanes[0], width, v, dest, x);
      } else if (l.planes > 1 ||
                 !TIFFConvertBytes(rowsOfPlanes[0], width, v, dest, x, Mask ? Mask->GetScanLine(y + r) : nullptr)) {
        for (std::int32_t p = 0; p < l.planes; ++p)
          TIFFUnpackSamples(rowsOfPlanes[static_cast<std::size_t>(p)], width, l.samplesInPlane, p, v, samples.data());
        TIFFConvertPixels(samples.data(), width, v, dest, x, Mask ? Mask->GetScanLine(y + r) : nullptr);
      }
      report.Step();
      if (TIFFAborted(Progress)) return;
    }
    if (TIFFAborted(Progress)) return;
  }
}
