#include "imaging/io/formats/tiff/TIFFRead.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/tiff/TIFFAbort.h"
#include "imaging/io/formats/tiff/TIFFBlocks.h"
#include "imaging/io/formats/tiff/TIFFJpegStrip.h"
#include "imaging/io/formats/tiff/TIFFLayout.h"
#include "imaging/io/formats/tiff/TIFFOrientation.h"
#include "imaging/io/formats/tiff/TIFFParams.h"
#include "platform/rtl/core/OutOfMemory.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

constexpr std::int32_t kLargestBitsPerSample = 16;
constexpr std::int32_t kLargestSamplesPerPixel = 16;
// Pages may describe more pixels than their bytes hold (fax and LZW pack blank areas
// tightly), but not without bound: a page is refused when its own samples would need more
// than this many bytes per byte of the file, beyond a floor for small files.
constexpr std::int64_t kLargestExpansion = 2048;
// Old-style JPEG pages are one JPEG stream when the process is baseline or lossless.
constexpr std::int32_t kOldJpegSingleStreamProcs = 2;

std::uint32_t FirstOffset(const std::uint8_t* header, bool intel) {
  return intel ? (header[4] | header[5] << 8 | header[6] << 16 | static_cast<std::uint32_t>(header[7]) << 24)
               : (static_cast<std::uint32_t>(header[4]) << 24 | header[5] << 16 | header[6] << 8 | header[7]);
}

// Sizes the raster and the strips or tiles could take, checked before anything is allocated.
bool Plausible(const TTIFFVars& v) {
  if (v.BitsPerSample < 1 || v.BitsPerSample > kLargestBitsPerSample) return false;
  if (v.SamplesPerPixel < 1 || v.SamplesPerPixel > kLargestSamplesPerPixel) return false;
  const std::int64_t w = v.ImageWidth;
  const std::int64_t h = v.ImageHeight;
  const std::int64_t pageRowBytes = (w * v.SamplesPerPixel * v.BitsPerSample + 7) / 8;
  // Rasters and rows have 32-bit lengths whatever the file.
  const std::int64_t limit = std::min<std::int64_t>(v.StreamSize * kLargestExpansion + kRasterSlackBytes, INT32_MAX);
  // a x b above the limit, for a and b of at most 36 bits.
  const auto exceeds = [limit](std::int64_t a, std::int64_t b) { return b > 0 && a > limit / b; };
  // The raster may hold the page's samples wider: a grey or palette page of a few bits in
  // 24-bit colour.
  const std::int64_t rasterRowBytes = v.Bilevel() ? (w + 7) / 8 : w * 3;
  if (w > 0 && h > 0 &&
      (rasterRowBytes > INT32_MAX / h ||
       !RasterFitsData(rasterRowBytes, pageRowBytes, h, v.StreamSize, kLargestExpansion)))
    return false;
  if (v.Tiled() && (v.TileWidth <= 0 || v.TileLength <= 0)) return false;
  const std::int64_t blockWidth = v.Tiled() ? v.TileWidth : w;
  const std::int64_t blockRows = v.Tiled() ? v.TileLength : 1;
  const std::int64_t rowBytes = (blockWidth * v.SamplesPerPixel * v.BitsPerSample + 7) / 8;
  // A block's row is also held as one 16-bit number per sample.
  if (exceeds(rowBytes, blockRows) || exceeds(blockWidth * v.SamplesPerPixel, std::int64_t{sizeof(std::uint16_t)}))
    return false;
  // Tiles are decoded whole, also where they lie beyond the page's edges: tiles far larger
  // than the page, sharing a few bytes of data, would otherwise have a small file decode
  // terabytes.
  const auto whole = [](std::int64_t length, std::int64_t block) { return (length + block - 1) / block * block; };
  if (v.Tiled() && exceeds(whole(w, blockWidth) / blockWidth * rowBytes, whole(h, blockRows))) return false;
  if (v.Compression != tiffJpeg) return true;
  // Every JPEG block reads the page's tables again.
  const std::int64_t blocks = v.Tiled() ? whole(w, blockWidth) / blockWidth * (whole(h, blockRows) / blockRows)
                                        : whole(h, v.RowsPerStrip) / v.RowsPerStrip;
  return !exceeds(static_cast<std::int64_t>(v.JpegTables.size()), blocks);
}

bool KnownPhotometric(std::uint16_t Photometric) {
  switch (Photometric) {
    case tiffWhiteIsZero:
    case tiffBlackIsZero:
    case tiffRGB:
    case tiffPalette:
    case tiffTransparencyMask:
    case tiffCMYK:
    case tiffYCbCr:
    case tiffCIELab:
      return true;
    default:
      return false;
  }
}

// Whether the reader has a decoder for the page's samples as its photometric interpretation
// and predictor name them: a page of others would load as a raster left unfilled, or with
// its samples left as differences.
bool Decodable(const TTIFFVars& v) {
  if (v.Predictor != 1 && v.Predictor != kHorizontalDifferencing) return false;
  if (!KnownPhotometric(v.Photometric)) return false;
  // The fax codes give rows of one bit a pixel.
  if (v.Fax() && (v.BitsPerSample != 1 || v.SamplesPerPixel != 1)) return false;
  // JPEG pages decode to colour whatever they name; bilevel pages copy their bits.
  if (v.Compression == tiffJpeg || v.Compression == tiffOldJpeg || v.Bilevel()) return true;
  const std::int32_t spp = v.SamplesPerPixel;
  switch (v.Photometric) {
    case tiffWhiteIsZero:
    case tiffBlackIsZero:
      return true;
    case tiffPalette:
      // Holds an entry for every value the bits can take, or is empty.
      return !v.Palette.empty();
    case tiffRGB:
      return spp >= 3 || (spp == 1 && v.BitsPerSample == 16);
    case tiffCMYK:
      return spp >= 4;
    case tiffCIELab:
      return spp >= 3 && v.BitsPerSample == 8;
    default:
      return false;
  }
}

// The JPEG stream of an old-style JPEG page, decoded whole.
void ReadOldJpeg(const TTIFFVars& v, TStream& Stream, TRKBitmap& Bitmap, TProgressRec& Progress,
                 TIOParamsVals& IOParams) {
  const std::int64_t at = static_cast<std::int64_t>(v.Base) + v.JpegInterchangeFormat;
  if (at >= v.StreamSize) {
    TIFFAbort(Progress);
    return;
  }
  std::int64_t length = v.JpegInterchangeFormatLength;
  if (length == 0 || length > v.StreamSize - at) length = v.StreamSize - at;
  TMemoryStream jpeg;
  Stream.SetPosition(static_cast<std::int32_t>(at));
  jpeg.CopyFrom(Stream, static_cast<std::int32_t>(length));
  jpeg.SetPosition(0);
  TIFFDecodeJpeg(jpeg, nullptr, Bitmap, Progress, false, IOParams);
}

}  // namespace

void TIFFReadStream(TRKBitmap* Bitmap, TStream& Stream, std::int32_t& PageCount, TIOParamsVals* IOParams,
                    TProgressRec& Progress, bool ParamsOnly, TRKMask*& AlphaChannel, bool RelativeOffsets,
                    bool NoAlpha) {
  PageCount = 0;
  TTIFFEnv env;
  env.Stream = &Stream;
  env.StreamBase = RelativeOffsets ? Stream.Position() : 0;
  std::uint8_t header[kTIFFHeaderBytes];
  if (Stream.Read(header, kTIFFHeaderBytes) != kTIFFHeaderBytes) {
    TIFFAbort(Progress);
    return;
  }
  if (header[0] == 'I' && header[1] == 'I')
    env.Intel = true;
  else if (!(header[0] == 'M' && header[1] == 'M')) {
    TIFFAbort(Progress);
    return;
  }
  const bool loaded = TIFFWalkChain(env, FirstOffset(header, env.Intel), IOParams ? IOParams->TIFF_ImageIndex : -1,
                                    PageCount);
  // A file without a single readable page is damaged; an index beyond the pages it has is
  // only a question the caller asked of a good file, but one whose chain of pages runs out
  // of the file before that index is damaged too.
  if (!loaded && (PageCount == 0 || (IOParams && env.ChainCut))) {
    TIFFAbort(Progress);
    return;
  }
  if (!loaded || !IOParams) return;

  std::unique_ptr<TTIFFEnv> exif;
  const std::int32_t exifOffset = TIFFReadSingleValDef(env, kExifIFD, 0);
  if (exifOffset > 0) {
    exif = std::make_unique<TTIFFEnv>();
    exif->Stream = &Stream;
    exif->Intel = env.Intel;
    exif->StreamBase = env.StreamBase;
    std::int32_t exifCount = 0;
    if (!TIFFWalkChain(*exif, static_cast<std::uint32_t>(exifOffset), 0, exifCount)) exif.reset();
  }

  TTIFFVars v;
  v.Intel = env.Intel;
  v.Base = env.StreamBase;
  v.StreamSize = Stream.Size();
  if (!TIFFReadPageVars(env, v)) {
    TIFFAbort(Progress);
    return;
  }
  TIFFFillParams(env, exif.get(), v, PageCount, *IOParams);
  // A JPEG stream knows its own size: EXIF thumbnails name none in their directory.
  const bool jpegStream =
      v.Compression == tiffOldJpeg && v.JpegProc < kOldJpegSingleStreamProcs && v.JpegInterchangeFormat > 0;
  if (!jpegStream && (v.ImageWidth <= 0 || v.ImageHeight <= 0)) {
    TIFFAbort(Progress);
    return;
  }
  v.LZWDecompress = IOParams->TIFF_LZWDecompress ? IOParams->TIFF_LZWDecompress : DefTIFF_LZWDECOMPFUNC;
  if (v.Compression == tiffLZW && !v.LZWDecompress) {
    TIFFAbort(Progress);
    return;
  }
  if (ParamsOnly || !Bitmap) return;
  IOParams->JPEG_WarningCount = 0;
  IOParams->JPEG_WarningCode = 0;
  // A page that names arrays the file does not hold whole, or fewer strips or tiles than it
  // has, is damaged: decoded, it would give the wrong pixels. A JPEG stream needs none.
  if (!v.ArraysWhole || (!jpegStream && !TIFFBlocksNamed(v)) || !Plausible(v) || !Decodable(v)) {
    TIFFAbort(Progress);
    return;
  }

  // The alpha channel and the raster of a large page take seconds each to set up: a stop
  // is looked at before and while each of them is made.
  const auto stopped = [&Progress] { return TIFFAborted(Progress); };
  try {
    if (!NoAlpha) {
      if (stopped()) return;
      if (v.HasAlpha() && !AlphaChannel) AlphaChannel = new TRKMask();
      if (AlphaChannel) {
        AlphaChannel->AllocateBits(v.ImageWidth, v.ImageHeight, 8);
        if (!AlphaChannel->FillUnlessStopped(255, stopped)) return;
        v.FillAlpha = v.HasAlpha();
        if (v.FillAlpha) AlphaChannel->Full = false;
      }
    }
    TRKMask* mask = NoAlpha ? nullptr : AlphaChannel;
    if (stopped()) return;
    if (jpegStream) {
      ReadOldJpeg(v, Stream, *Bitmap, Progress, *IOParams);
    } else {
      Bitmap->Allocate(v.ImageWidth, v.ImageHeight, v.Bilevel() ? rk1g : rk24RGB);
      TIFFDecodeBlocks(v, Stream, *Bitmap, mask, Progress, *IOParams);
    }
    if (IOParams->TIFF_ApplyOrientation && v.Orientation != 1 && !stopped())
      TIFFApplyOrientation(*Bitmap, mask, v.Orientation, stopped);
  } catch (const EOutOfMemory&) {
    TIFFAbort(Progress);
  } catch (const std::bad_alloc&) {
    TIFFAbort(Progress);
  }
}

std::int32_t _EnumTIFFImStream(TStream& Stream) {
  std::int32_t pages = 0;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  TRKMask* alpha = nullptr;
  TIFFReadStream(nullptr, Stream, pages, nullptr, progress, false, alpha, true, true);
  return pages;
}

bool TIFFPageChainWhole(TStream& Stream) {
  TTIFFEnv env;
  std::int32_t pages = 0;
  // No directory is loaded; a stream that is no TIFF has no chain to be cut.
  TIFFLoadTags(Stream, pages, -1, env);
  return !env.ChainCut;
}

std::int32_t EnumTIFFIm(const AnsiString& FileName) {
  TImageFileStream file(FileName);
  return _EnumTIFFImStream(file);
}
