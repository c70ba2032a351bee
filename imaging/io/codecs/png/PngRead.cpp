#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/codecs/png/PngHandles.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

struct TReadContext {
  TStream& stream;
  // A stream error met inside libpng, raised again once libpng has returned.
  std::exception_ptr streamError;
};

void OnReadError(png_structp png, png_const_charp) {
  *static_cast<bool*>(png_get_error_ptr(png)) = true;
  png_longjmp(png, 1);
}

void OnRead(png_structp png, png_bytep data, size_t length) {
  auto* ctx = static_cast<TReadContext*>(png_get_io_ptr(png));
  std::int32_t got = 0;
  try {
    got = ctx->stream.Read(data, static_cast<std::int32_t>(length));
  } catch (...) {
    ctx->streamError = std::current_exception();
  }
  // A file that ends early fails here rather than on whatever the buffer held.
  if (got != static_cast<std::int32_t>(length)) png_error(png, "file ends early");
}

struct THeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  bool hasBackground = false;
  TRGB background{};
};

// The file's background colour as 8-bit channels: palette entries and samples up to 8 bits
// as stored (below 8 bits widened to the full range), 16-bit samples by their high byte,
// and so are values above 255 in 8-bit files, which this library once wrote that way.
std::uint8_t BackgroundSample(png_uint_16 v, int bitDepth) {
  if (bitDepth < 8) return static_cast<std::uint8_t>(v * 255 / ((1 << bitDepth) - 1));
  if (bitDepth == 16 || v > 255) return static_cast<std::uint8_t>(v >> 8);
  return static_cast<std::uint8_t>(v);
}

constexpr png_byte kBackgroundChunk[5] = "bKGD";
// Chunks the reader has no use for, skipped unread: the library would inflate and keep
// every text chunk, and a few kilobytes each can hold megabytes of text. (The colour
// profile stays: there is one at most, and it may tell the library the file's gamma.)
constexpr png_byte kUnusedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT";
constexpr int kUnusedChunkCount = sizeof(kUnusedChunks) / 5;

// libpng drops a bKGD value beyond an 8-bit file's depth, so the chunk is kept raw and
// read here.
void ReadBackground(png_structp png, png_infop info, THeader& h) {
  png_unknown_chunkp chunks = nullptr;
  const int count = png_get_unknown_chunks(png, info, &chunks);
  for (int i = 0; i < count; ++i) {
    const png_unknown_chunk& c = chunks[i];
    if (std::memcmp(c.name, kBackgroundChunk, 4) != 0) continue;
    if (h.colorType == PNG_COLOR_TYPE_PALETTE && c.size >= 1) {
      png_colorp palette = nullptr;
      int entries = 0;
      if (!png_get_PLTE(png, info, &palette, &entries) || c.data[0] >= entries) return;
      const png_color e = palette[c.data[0]];
      h.background = TRGB{e.blue, e.green, e.red};
    } else if ((h.colorType & PNG_COLOR_MASK_COLOR) == 0 && c.size >= 2) {
      const std::uint8_t g = BackgroundSample(BeWord(c.data), h.bitDepth);
      h.background = TRGB{g, g, g};
    } else if (c.size >= 6) {
      h.background = TRGB{BackgroundSample(BeWord(c.data + 4), h.bitDepth), BackgroundSample(BeWord(c.data + 2), h.bitDepth),
                          BackgroundSample(BeWord(c.data), h.bitDepth)};
    } else {
      return;
    }
    h.hasBackground = true;
    return;
  }
}

void FillParams(png_structp png, png_infop info, const THeader& h, TIOParamsVals& p) {
  p.Width = static_cast<std::int32_t>(h.width);
  p.Height = static_cast<std::int32_t>(h.height);
  p.BitsPerSample = h.bitDepth;
  switch (h.colorType) {
    case PNG_COLOR_TYPE_RGB: p.SamplesPerPixel = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: p.SamplesPerPixel = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: p.SamplesPerPixel = 4; break;
    default: p.SamplesPerPixel = 1; break;
  }
  png_uint_32 resX = 0, resY = 0;
  int unit = 0;
  if (!png_get_pHYs(png, info, &resX, &resY, &unit) || unit != PNG_RESOLUTION_METER) resX = resY = 0;
  p.DpiX = DpiFromPixelsPerMetre(static_cast<std::int32_t>(std::min<png_uint_32>(resX, INT32_MAX)), gSystemDPIX);
  p.DpiY = DpiFromPixelsPerMetre(static_cast<std::int32_t>(std::min<png_uint_32>(resY, INT32_MAX)), gSystemDPIY);
  p.ColorMap.reset();
  p.ColorMapCount = 0;
  png_colorp palette = nullptr;
  int count = 0;
  if (h.colorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &count) && count > 0) {
    p.ColorMap = std::make_unique<TRGB[]>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) p.ColorMap[i] = TRGB{palette[i].blue, palette[i].green, palette[i].red};
    p.ColorMapCount = count;
  }
  p.PNG_Interlaced = h.interlace != PNG_INTERLACE_NONE;
}

void SetTransforms(png_structp png, const THeader& h) {
  if (h.colorType == PNG_COLOR_TYPE_PALETTE && h.bitDepth > 1) png_set_expand(png);
  if (h.colorType == PNG_COLOR_TYPE_GRAY && (h.bitDepth == 2 || h.bitDepth == 4)) png_set_expand(png);
  if (h.bitDepth == 16) png_set_strip_16(png);
  if (h.bitDepth == 2 || h.bitDepth == 4) png_set_packing(png);
  if ((h.colorType == PNG_COLOR_TYPE_GRAY || h.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) && h.bitDepth > 1)
    png_set_gray_to_rgb(png);
  if (h.bitDepth > 1) png_set_bgr(png);
}

std::uint8_t BlendOverBackground(std::uint8_t c, std::uint8_t bg, std::uint8_t a) {
  return static_cast<std::uint8_t>((c * a + bg * (255 - a) + 127) / 255);
}

// The library sizes some buffers by what a chunk's length field claims, before its bytes
// are read; a hostile file could ask for gigabytes. No single block may pass a bound that
// grows with the data: a refused block is the library's out-of-memory error.
struct TAllocationLimit {
  png_alloc_size_t largest;
};

png_alloc_size_t LimitFor(std::int64_t dataLeft) {
  constexpr std::int64_t kFloor = 64 << 20;
  constexpr std::int64_t kPerByte = 64;
  const std::int64_t left = std::max<std::int64_t>(dataLeft, 0);
  return static_cast<png_alloc_size_t>(std::max(kFloor, left * kPerByte));
}

png_voidp LimitedMalloc(png_structp png, png_alloc_size_t size) {
  const auto* limit = static_cast<const TAllocationLimit*>(png_get_mem_ptr(png));
  return size <= limit->largest ? std::malloc(size) : nullptr;
}

void LimitedFree(png_structp, png_voidp block) { std::free(block); }

}  // namespace

void ReadPNGStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly, TRKMask*& AlphaMask, bool BlendOnBackground) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  TReadContext ctx{Stream, nullptr};
  const std::int64_t dataLeft = std::int64_t{Stream.Size()} - Stream.Position();
  const TAllocationLimit limit{LimitFor(dataLeft)};
  TPngReadHandles handles;
  handles.png = png_create_read_struct_2(InstalledPngVersion(), &aborting, OnReadError, IgnorePngWarning,
                                         const_cast<TAllocationLimit*>(&limit), LimitedMalloc, LimitedFree);
  if (handles.png) handles.info = png_create_info_struct(handles.png);
  if (!handles.png || !handles.info) {
    aborting = true;
    return;
  }
  png_structp png = handles.png;
  png_infop info = handles.info;
  png_set_read_fn(png, &ctx, OnRead);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kBackgroundChunk, 1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, kUnusedChunkCount);

  THeader h;
  bool ok = RunPngGuarded(png, [&] {
    png_read_info(png, info);
    png_get_IHDR(png, info, &h.width, &h.height, &h.bitDepth, &h.colorType, &h.interlace, nullptr, nullptr);
    ReadBackground(png, info, h);
  });
  if (ctx.streamError) std::rethrow_exception(ctx.streamError);
  if (!ok) return;

  FillParams(png, info, h, IOParams);
  if (BlendOnBackground && h.hasBackground) IOParams.PNG_Background = h.background;
  const TRGB background = IOParams.PNG_Background;
  const std::int32_t w = IOParams.Width, rows = IOParams.Height;
  const bool oneBit = h.bitDepth == 1;
  // Samples after the transforms: an alpha channel survives as the fourth.
  const bool alpha = !oneBit && ((h.colorType & PNG_COLOR_MASK_ALPHA) != 0 ||
                                 ((h.colorType == PNG_COLOR_TYPE_PALETTE || h.bitDepth < 8) &&
                                  png_get_valid(png, info, PNG_INFO_tRNS) != 0));
  const bool interlaced = IOParams.PNG_Interlaced;
  // Checked before the mask, which is made also when only the parameters are asked for: a
  // header of a few bytes may declare a gigabyte of it. Parameters alone allocate nothing.
  // The data inflate to the file's own rows, each led by its filter byte; only the raster
  // widens a grey or palette row of a few bits to 24-bit colour, and holds an interlaced
  // image with alpha whole at 4 bytes a pixel besides.
  const std::int64_t pixelRowBytes =
      oneBit ? (std::int64_t{w} + 7) / 8 : std::int64_t{w} * (alpha && interlaced ? 3 + 4 : 3);
  const std::int64_t rasterRowBytes = (ParamsOnly ? 0 : pixelRowBytes) + (BlendOnBackground ? 0 : w);
  const std::int64_t fileRowBytes = static_cast<std::int64_t>(png_get_rowbytes(png, info)) + 1;
  const bool allocates = !ParamsOnly || !BlendOnBackground;
  if (allocates && !RasterFitsData(rasterRowBytes, fileRowBytes, rows, dataLeft)) {
    aborting = true;
    return;
  }
  // Mask and raster of a large picture take seconds each to set up: a stop asked for
  // meanwhile is looked at before each of them.
  const auto stopped = [&] {
    if (!ParamsOnly && Progress.OnProgress) Progress.OnProgress(Progress.Sender, 0);
    return LoadStopped(Progress, aborting);
  };
  if (stopped()) return;
  if (!BlendOnBackground) {
    if (!AlphaMask) AlphaMask = new TRKMask();
    AlphaMask->AllocateBits(IOParams.Width, IOParams.Height, 8);
    // Opaque until the rows say otherwise.
    if (!AlphaMask->FillUnlessStopped(255, stopped)) return;
  }
  if (ParamsOnly || stopped()) return;

  Bitmap.Allocate(w, rows, oneBit ? rk1g : rk24RGB);
  // Rows with alpha pass through a buffer of 4 bytes a pixel; an interlaced image keeps the
  // whole image there, since each pass adds pixels to rows of the earlier ones.
  const std::size_t stride = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> rgba(alpha ? stride * (interlaced ? static_cast<std::size_t>(rows) : 1) : 0);
  if (alpha && !BlendOnBackground) AlphaMask->Full = false;

  auto storeRow = [&](std::int32_t y, const std::uint8_t* src) {
    auto* out = reinterpret_cast<TRGB*>(Bitmap.GetScanLine(y));
    std::uint8_t* maskRow = BlendOnBackground ? nullptr : AlphaMask->GetScanLine(y);
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = src + 4 * x;
      if (maskRow) {
        out[x] = TRGB{p[0], p[1], p[2]};
        maskRow[x] = p[3];
      } else {
        out[x] = TRGB{BlendOverBackground(p[0], background.b, p[3]), BlendOverBackground(p[1], background.g, p[3]),
                      BlendOverBackground(p[2], background.r, p[3])};
      }
    }
  };

  std::int32_t passes = 1;
  ok = RunPngGuarded(png, [&] {
    SetTransforms(png, h);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes > (alpha ? stride : static_cast<std::size_t>(Bitmap.GetRowLen())) ||
        (alpha && png_get_channels(png, info) != 4))
      png_error(png, "unexpected row layout");
    const double factor = 100.0 / (static_cast<double>(rows) * passes);
    Progress.Per1 = factor;
    std::int32_t done = 0;
    for (std::int32_t pass = 0; pass < passes && !aborting; ++pass)
      for (std::int32_t y = 0; y < rows; ++y) {
        if (alpha) {
          std::uint8_t* row = rgba.data() + (interlaced ? stride * static_cast<std::size_t>(y) : 0);
          png_read_row(png, row, nullptr);
          storeRow(y, row);
        } else {
          png_read_row(png, Bitmap.GetScanLine(y), nullptr);
        }
        ++done;
        if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(done * factor));
        if (aborting) break;
      }
    if (!aborting) png_read_end(png, nullptr);
  });
  if (ctx.streamError) std::rethrow_exception(ctx.streamError);
  (void)ok;
}

bool IsPNGStream(TStream& Stream) {
  const std::int64_t at = Stream.Position();
  std::uint8_t head[8]{};
  const std::int32_t got = Stream.Read(head, 8);
  Stream.SetPosition(at);
  return got >= 4 && std::equal(head, head + 4, kPngMagic);
}
