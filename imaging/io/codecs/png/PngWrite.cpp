/*
 * Encodes a raster as PNG into a stream through libpng. WritePNGStream first settles the raster,
 * colour type, palette and background in a TPlan, then makes its header and row calls inside one
 * guarded lambda that follows the plan. libpng hands the bytes to OnWrite, which shares a
 * TWriteContext with the writer: a short write sets the abort flag, an exception is stored. Once
 * the guard has returned, a stored exception is rethrown, and any other libpng failure becomes
 * EInvalidGraphic.
 */
#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/codecs/png/PngHandles.h"
#include "imaging/io/formats/FilterRasters.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/model/color/BWConversion.h"
#include "imaging/model/color/Quantizer.h"
#include "platform/gfx/InvalidGraphic.h"

namespace {

struct TWriteContext {
  TStream& stream;
  bool& aborting;
  std::exception_ptr streamError;
};

// libpng requires that an error handler does not return, so this jumps back to the guard. The
// message is dropped.
void OnWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Passed although empty: given a null flush function, libpng would fall back to its own, which
// treats the io pointer as a FILE*.
void OnFlush(png_structp) {}

void OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* ctx = static_cast<TWriteContext*>(png_get_io_ptr(png));
  try {
    // A short count does not stop libpng here; the row loop sees the flag after the current row.
    if (ctx->stream.Write(data, static_cast<std::int32_t>(length)) < static_cast<std::int32_t>(length))
      ctx->aborting = true;
  } catch (...) {
    // Stored because a C++ exception must not travel through libpng's C frames.
    ctx->streamError = std::current_exception();
    png_error(png, "stream error");
  }
}

// How the rows are laid out for libpng, decided before any libpng call.
enum class TRowKind { OneBit, Grey, Palette, Rgb, Rgba };

struct TPlan {
  TRowKind kind = TRowKind::Rgb;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  std::vector<png_color> palette;
  // Entry 0 then holds the background colour and gets alpha 0 through tRNS.
  bool transparentEntry0 = false;
  // Palette indices are the quantiser's plus this (1 when entry 0 is the transparent background).
  int shift = 0;
  std::optional<png_color_16> background;
};

// The weights add up to 100, so white stays 255 and the result fits 8 bits; pure red gives 5355 /
// 100 = 53.
std::uint16_t GreyOf(TRGB c) { return static_cast<std::uint16_t>((21 * c.r + 71 * c.g + 8 * c.b) / 100); }

}  // namespace

void WritePNGStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    TRKMask* Mask) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);

  // The raster written: 1 bit per sample is always one grey bit per pixel (a colour header
  // over 1-bit rows would have libpng read past them); anything else is 24-bit colour.
  std::unique_ptr<TRKBitmap> owned;
  // Points into owned after a conversion, so owned has to live until the last row is written.
  TRKBitmap* raster = &Bitmap;
  const bool oneBit = IOParams.BitsPerSample == 1;
  if (oneBit && Bitmap.PixelFormat != rk1g) {
    TRGB c1, c2;
    owned = _ConvertTo1bitEx(Bitmap, c1, c2);
    if (!owned) owned = ConvertedCopy(Bitmap, rk1g);
    raster = owned.get();
  } else if (!oneBit && Bitmap.PixelFormat != rk24RGB) {
    owned = ConvertedCopy(Bitmap, rk24RGB);
    raster = owned.get();
  }
  // This changes the caller's record, which keeps the value after the call.
  if (oneBit) IOParams.SamplesPerPixel = 1;
  // The row loop reads one mask byte for each raster pixel, so a smaller mask or one of another
  // depth is ignored and the image is written without transparency.
  const bool withMask = Mask && !Mask->Full && Mask->BitsPerPixel == 8 && Mask->Width >= raster->Width &&
                        Mask->Height >= raster->Height;
  const TRGB bg = IOParams.PNG_Background;

  TPlan plan;
  std::unique_ptr<TRKQuantizer> quantizer;
  std::vector<TRGB> colours;
  if (oneBit) {
    plan.kind = TRowKind::OneBit;
    plan.colorType = PNG_COLOR_TYPE_GRAY;
    plan.bitDepth = 1;
    plan.background = png_color_16{0, 0, 0, 0, static_cast<png_uint_16>(GreyOf(bg) >> 7)};
  } else if (IOParams.SamplesPerPixel == 1) {
    plan.colorType = PNG_COLOR_TYPE_PALETTE;
    plan.kind = TRowKind::Palette;
    const std::int32_t bits = IOParams.BitsPerSample;
    // 2- and 4-bit palettes get as many colours as their indices can tell apart.
    const std::int32_t wanted = bits >= 1 && bits < 8 ? 1 << bits : kMaxPalette;
    if (withMask) {
      // The background takes an entry of its own: a 4-bit request gives 16 colours plus 1, and 17
      // entries need more than 4-bit indices.
      plan.bitDepth = 8;
      plan.shift = 1;
      plan.transparentEntry0 = true;
      // One entry less than the maximum, so that the shifted indices still fit the palette.
      const std::int32_t n = std::min(wanted, kMaxPalette - 1);
      colours.assign(static_cast<std::size_t>(n), TRGB{});
      quantizer = std::make_unique<TRKQuantizer>(*raster, colours, n);
      plan.palette.push_back(png_color{bg.r, bg.g, bg.b});
    } else {
      plan.bitDepth = bits;
      colours.assign(kMaxPalette, TRGB{});
      quantizer = std::make_unique<TRKQuantizer>(*raster, colours, wanted);
      // Cut to what the depth can index, since libpng rejects a longer PLTE: 4 bits leave 16
      // entries.
      colours.resize(static_cast<std::size_t>(wanted));
      // Grey rows carry sample values instead of indices. Clearing colours keeps plan.palette
      // empty, so no PLTE is written, which PNG forbids for grey images.
      if (quantizer->Grey()) {
        plan.kind = TRowKind::Grey;
        plan.colorType = PNG_COLOR_TYPE_GRAY;
        colours.clear();
      }
    }
    for (const TRGB& c : colours) plan.palette.push_back(png_color{c.r, c.g, c.b});
    if (plan.kind == TRowKind::Palette) {
      // A negative index means no entry for the background, and bKGD is then left out.
      const std::int32_t index = quantizer->GetRGBIndex(bg);
      if (index >= 0) plan.background = png_color_16{static_cast<png_byte>(index + plan.shift), 0, 0, 0, 0};
    } else if (bits >= 1 && bits <= 16) {
      const std::uint32_t g = GreyOf(bg);
      // Scales the 8-bit grey to the file's depth: 200 becomes 200 >> 4 = 12 at 4 bits and 200 *
      // 257 = 51400 at 16.
      plan.background =
          png_color_16{0, 0, 0, 0, static_cast<png_uint_16>(bits == 16 ? g * 257 : bits < 8 ? g >> (8 - bits) : g)};
    }
  } else {
    // Alpha depends on the mask alone, whatever SamplesPerPixel asks for.
    plan.kind = withMask ? TRowKind::Rgba : TRowKind::Rgb;
    plan.colorType = withMask ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    // 8-bit samples for an 8-bit file: libpng drops a bKGD value beyond the depth.
    plan.background = png_color_16{0, bg.r, bg.g, bg.b, 0};
  }

  const std::int32_t w = raster->Width, h = raster->Height;
  // Two bytes a pixel cover 16-bit grey, the widest row built here besides RGBA.
  const std::size_t rowBytes = static_cast<std::size_t>(w) * (plan.kind == TRowKind::Rgba ? 4 : 2) + 4;
  std::vector<std::uint8_t> row(rowBytes);
  png_byte transparent[1] = {0};

  TWriteContext ctx{Stream, aborting, nullptr};
  TPngWriteHandles handles;
  handles.png = png_create_write_struct(InstalledPngVersion(), nullptr, OnWriteError, IgnorePngWarning);
  if (handles.png) handles.info = png_create_info_struct(handles.png);
  if (!handles.png || !handles.info) throw EInvalidGraphic(kPngCreateError);
  png_structp png = handles.png;
  png_infop info = handles.info;
  png_set_write_fn(png, &ctx, OnWrite, OnFlush);

  // An error leaves this lambda by a jump that skips destructors, so the vectors, the quantizer
  // and the handles are declared outside; keep new objects with destructors out of it too.
  const bool ok = RunPngGuarded(png, [&] {
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), plan.bitDepth, plan.colorType,
                 IOParams.PNG_Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, static_cast<png_uint_32>(PixelsPerMetreFromDpi(IOParams.DpiX)),
                 static_cast<png_uint_32>(PixelsPerMetreFromDpi(IOParams.DpiY)), PNG_RESOLUTION_METER);
    switch (IOParams.PNG_Filter) {
      case ioPNG_FILTER_NONE: png_set_filter(png, 0, PNG_FILTER_NONE); break;
      case ioPNG_FILTER_SUB: png_set_filter(png, 0, PNG_FILTER_SUB); break;
      case ioPNG_FILTER_PAETH: png_set_filter(png, 0, PNG_FILTER_PAETH); break;
      default: break;
    }
    if (!plan.palette.empty()) png_set_PLTE(png, info, plan.palette.data(), static_cast<int>(plan.palette.size()));
    if (plan.transparentEntry0) png_set_tRNS(png, info, transparent, 1, nullptr);
    if (plan.background) png_set_bKGD(png, info, &*plan.background);
    png_set_compression_level(png, IOParams.PNG_CompressionLevel);
    // Raster rows are blue first, and the RGBA rows below are built in the same order so that this
    // one setting serves both.
    if (plan.kind == TRowKind::Rgb || plan.kind == TRowKind::Rgba) png_set_bgr(png);
    // Writes the chunks that precede the image data, so the header, palette, tRNS and bKGD must be
    // set by now.
    png_write_info(png, info);
    // Palette and grey rows below 8 bits go to libpng one index a byte.
    if (plan.bitDepth < 8 && plan.kind != TRowKind::OneBit) png_set_packing(png);
    // 7 for Adam7, else 1. Each pass is given all the rows, and libpng picks the pixels it needs.
    const int passes = png_set_interlace_handling(png);
    // Percent per row over all passes: 50 rows in one pass give 2, so row 25 reports 50.
    const double factor = 100.0 / (static_cast<double>(h) * passes);
    Progress.Per1 = factor;
    std::int32_t done = 0;
    for (int pass = 0; pass < passes && !aborting; ++pass)
      for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* src = raster->GetScanLine(y);
        const auto* px = reinterpret_cast<const TRGB*>(src);
        const std::uint8_t* maskRow = withMask ? Mask->GetScanLine(y) : nullptr;
        png_bytep out = row.data();
        switch (plan.kind) {
          case TRowKind::OneBit:
          case TRowKind::Rgb: out = src; break;
          case TRowKind::Rgba:
            for (std::int32_t x = 0; x < w; ++x) {
              std::uint8_t* o = row.data() + 4 * x;
              o[0] = px[x].b, o[1] = px[x].g, o[2] = px[x].r, o[3] = maskRow[x];
            }
            break;
          case TRowKind::Palette:
            // A palette pixel is either opaque or not: mask 254 already gives entry 0, while 255
            // gives the colour's index plus shift. A colour without an index uses the first
            // quantised one.
            for (std::int32_t x = 0; x < w; ++x)
              row[static_cast<std::size_t>(x)] =
                  maskRow && maskRow[x] < 255
                      ? 0
                      : static_cast<std::uint8_t>(std::max(quantizer->GetRGBIndex(px[x]), 0) + plan.shift);
            break;
          case TRowKind::Grey:
            for (std::int32_t x = 0; x < w; ++x) {
              // Red stands for the grey value, as this kind is chosen only when the quantizer
              // reports grey.
              const std::uint8_t v = px[x].r;
              if (plan.bitDepth == 16) {
                // v x 257: white is the full 16-bit white, and 8-bit readers get v back.
                row[2 * static_cast<std::size_t>(x)] = v, row[2 * static_cast<std::size_t>(x) + 1] = v;
              } else {
                row[static_cast<std::size_t>(x)] = plan.bitDepth < 8 ? static_cast<std::uint8_t>(v >> (8 - plan.bitDepth)) : v;
              }
            }
            break;
        }
        png_write_row(png, out);
        ++done;
        if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(done * factor));
        if (aborting) break;
      }
    // An aborted save ends without the closing IEND chunk and without an exception from here; the
    // flag tells the caller.
    if (!aborting) png_write_end(png, info);
  });
  // Checked before ok, so that the stream's own exception reaches the caller rather than the
  // general PNG error.
  if (ctx.streamError) std::rethrow_exception(ctx.streamError);
  if (!ok) throw EInvalidGraphic(kPngCreateError);
}
