#include "imaging/io/formats/tiff/TIFFBlocks.h"

#include <algorithm>
#include <memory>

#include "imaging/io/formats/tiff/TIFFAbort.h"
#include "imaging/io/formats/tiff/TIFFJpegStrip.h"
#include "imaging/io/formats/tiff/TIFFPixels.h"
#include "imaging/io/formats/tiff/TIFFRowDecoder.h"

namespace {

struct BlockLayout {
  std::int32_t blockWidth;
  std::int32_t blockHeight;
  std::int32_t across;
  std::int32_t down;
  std::int32_t planes;
  std::int32_t samplesInPlane;
  const std::vector<std::uint32_t>* offsets;
  const std::vector<std::uint32_t>* counts;
};

BlockLayout BlockLayoutOf(const TTIFFVars& v) {
  BlockLayout l{};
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

// No compression the reader knows stores a block in more than this many times its decoded
// bytes, plus room for a JPEG block's own tables.
constexpr std::int64_t kLargestCodedExpansion = 16;
constexpr std::int64_t kCodedBlockSlack = 4096;

// The most bytes a block of BlockBytes decoded bytes could need.
std::int64_t LargestBlockData(std::int64_t BlockBytes, std::int64_t StreamSize) {
  return BlockBytes > StreamSize ? StreamSize : BlockBytes * kLargestCodedExpansion + kCodedBlockSlack;
}

// The bytes of a block, and whether the stream ends before them: the file was cut inside the
// block, whose rows may still decode, to the wrong pixels.
struct BlockBytes {
  TStripBytes data;
  bool cut = false;
};

// The bytes of block i: its byte count (0 or missing: to the stream's end), cut to the stream
// and to Largest, so that many blocks sharing one offset do not each copy the rest of the file.
BlockBytes BlockData(const TTIFFVars& v, const BlockLayout& l, TStream& Stream, std::size_t i, std::int64_t Largest) {
  const std::int64_t at = static_cast<std::int64_t>(v.Base) + (*l.offsets)[i];
  if (at < 0 || at >= v.StreamSize) return {{}, true};
  BlockBytes block;
  std::int64_t length = i < l.counts->size() ? (*l.counts)[i] : 0;
  block.cut = length > v.StreamSize - at;
  if (length == 0 || block.cut) length = v.StreamSize - at;
  length = std::min(length, Largest);
  block.data.resize(static_cast<std::size_t>(length));
  Stream.SetPosition(static_cast<std::int32_t>(at));
  block.data.resize(
      static_cast<std::size_t>(std::max(0, Stream.Read(block.data.data(), static_cast<std::int32_t>(length)))));
  return block;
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

// A JPEG block's frame may be rounded up to whole 16-pixel units, but not more: the frame is
// decoded whole before it is cut to the block, and many blocks may share one small stream
// that declares a large frame.
bool FrameFitsBlock(const TStripBytes& data, const BlockLayout& l) {
  const auto whole = [](std::int64_t length) { return (length + 15) / 16 * 16; };
  std::int32_t width = 0, height = 0;
  return TIFFJpegFrameSize(data.data(), data.size(), width, height) && width <= whole(l.blockWidth) &&
         height <= whole(l.blockHeight);
}

void DecodeJpegBlock(const TTIFFVars& v, TStripBytes data, TRKBitmap& Bitmap, std::int32_t x, std::int32_t y,
                     const BlockLayout& l, TProgressRec& Progress, bool single, TIOParamsVals& IOParams) {
  if (!FrameFitsBlock(data, l)) {
    TIFFAbort(Progress);
    return;
  }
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
  TIFFDecodeJpeg(strip, tables.get(), block, single ? Progress : quiet, v.Photometric == tiffRGB, IOParams);
  if (TIFFAborted(Progress) || block.PixelFormat != rk24RGB) return;
  block.CopyRectTo(&Bitmap, 0, 0, x, y, std::min(block.Width, l.blockWidth), std::min(block.Height, l.blockHeight));
}

// The scratch rows of one row of every plane, and its samples spread out.
struct RowBuffers {
  RowBuffers(const TTIFFVars& v, const BlockLayout& l, std::int32_t rowBytes)
      : scratch(static_cast<std::size_t>(l.planes), std::vector<std::uint8_t>(static_cast<std::size_t>(rowBytes) + 1)),
        rows(static_cast<std::size_t>(l.planes)),
        samples(static_cast<std::size_t>(l.blockWidth) * static_cast<std::size_t>(v.SamplesPerPixel)) {}
  std::vector<std::vector<std::uint8_t>> scratch;
  std::vector<const std::uint8_t*> rows;
  std::vector<std::uint16_t> samples;
};

// Decodes the rows of one block at (x, y) into the raster; false when a row is missing.
bool DecodeBlockRows(const TTIFFVars& v, const BlockLayout& l, std::vector<std::unique_ptr<TTIFFRowDecoder>>& decoders,
                RowBuffers& buf, std::int32_t x, std::int32_t y, TRKBitmap& Bitmap, TRKMask* Mask, Reporter& report,
                const TProgressRec& Progress) {
  const std::int32_t width = std::min(l.blockWidth, v.ImageWidth - x);
  const std::int32_t rows = std::min(l.blockHeight, v.ImageHeight - y);
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::size_t p = 0; p < decoders.size(); ++p) {
      buf.rows[p] = decoders[p]->Next(buf.scratch[p].data());
      if (!buf.rows[p]) return false;
      // LZW rows are always decoded into the scratch row.
      if (v.Predictor == kHorizontalDifferencing && v.Compression == tiffLZW)
        TIFFUndoPredictor(buf.scratch[p].data(), l.blockWidth, l.samplesInPlane, v);
    }
    std::uint8_t* dest = Bitmap.GetScanLine(y + r);
    std::uint8_t* alpha = Mask ? Mask->GetScanLine(y + r) : nullptr;
    if (v.Bilevel()) {
      TIFFCopyBilevel(buf.rows[0], width, v, dest, x);
    } else if (l.planes > 1 || !TIFFConvertBytes(buf.rows[0], width, v, dest, x, alpha)) {
      for (std::int32_t p = 0; p < l.planes; ++p)
        TIFFUnpackSamples(buf.rows[static_cast<std::size_t>(p)], width, l.samplesInPlane, p, v, buf.samples.data());
      TIFFConvertPixels(buf.samples.data(), width, v, dest, x, alpha);
    }
    report.Step();
    if (TIFFAborted(Progress)) break;
  }
  return true;
}

}  // namespace

bool TIFFBlocksNamed(const TTIFFVars& v) {
  const BlockLayout l = BlockLayoutOf(v);
  return !l.offsets->empty() &&
         l.offsets->size() >= static_cast<std::size_t>(std::int64_t{l.across} * l.down * l.planes);
}

void TIFFDecodeBlocks(const TTIFFVars& v, TStream& Stream, TRKBitmap& Bitmap, TRKMask* Mask, TProgressRec& Progress,
                      TIOParamsVals& IOParams) {
  const BlockLayout l = BlockLayoutOf(v);
  if (l.across <= 0 || l.down <= 0) return;
  const bool jpeg = v.Compression == tiffJpeg;
  // JPEG blocks decode to colour, whole pixels at a time.
  if (jpeg && (l.planes > 1 || Bitmap.PixelFormat != rk24RGB)) {
    TIFFAbort(Progress);
    return;
  }
  const std::int64_t perPlane = static_cast<std::int64_t>(l.across) * l.down;
  const auto rowBytes =
      static_cast<std::int32_t>((static_cast<std::int64_t>(l.blockWidth) * l.samplesInPlane * v.BitsPerSample + 7) / 8);
  const std::int64_t largestData = LargestBlockData(std::int64_t{rowBytes} * l.blockHeight, v.StreamSize);
  RowBuffers buf(v, l, rowBytes);
  Reporter report(Progress, jpeg ? perPlane : static_cast<std::int64_t>(v.ImageHeight) * l.across);

  for (std::int64_t block = 0; block < perPlane && !TIFFAborted(Progress); ++block) {
    const std::int32_t x = static_cast<std::int32_t>(block % l.across) * l.blockWidth;
    const std::int32_t y = static_cast<std::int32_t>(block / l.across) * l.blockHeight;
    bool cut = false;
    std::vector<std::unique_ptr<TTIFFRowDecoder>> decoders;
    for (std::int32_t p = 0; p < l.planes && !jpeg; ++p) {
      BlockBytes bytes = BlockData(v, l, Stream, static_cast<std::size_t>(p * perPlane + block), largestData);
      cut = cut || bytes.cut;
      decoders.push_back(std::make_unique<TTIFFRowDecoder>(v, std::move(bytes.data), l.blockWidth, rowBytes));
    }
    if (jpeg) {
      BlockBytes bytes = BlockData(v, l, Stream, static_cast<std::size_t>(block), largestData);
      cut = bytes.cut;
      DecodeJpegBlock(v, std::move(bytes.data), Bitmap, x, y, l, Progress, perPlane == 1, IOParams);
      if (perPlane > 1) report.Step();
    } else if (!DecodeBlockRows(v, l, decoders, buf, x, y, Bitmap, Mask, report, Progress)) {
      TIFFAbort(Progress);
    }
    // The rows the block holds stay decoded.
    if (cut) TIFFAbort(Progress);
  }
}
