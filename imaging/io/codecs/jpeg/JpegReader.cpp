#include <exception>
#include <memory>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegCmyk.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg/JpegStreamManagers.h"
#include "imaging/io/codecs/jpeg/JpegWorkLimits.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/model/support/MathUtils.h"

namespace {

// Markers are kept whole: a segment's data cannot exceed this.
constexpr int kLastAppMarker = JPEG_APP0 + 15;
// Huffman coding spends at least one bit on every 8 x 8 block of a full-size component.
constexpr std::int64_t kHuffmanPixelsPerByte = 64 * 8;

struct Decoding {
  jpeg_decompress_struct info{};
  TRKJpegErrorMgr err{};
  TRKJpegSourceMgr* source = nullptr;
  TRKJpegMonitor monitor{};
  bool* aborting = nullptr;
};

J_DCT_METHOD DctMethodOf(TIOJPEGDctMethod Method, J_DCT_METHOD Default) {
  switch (Method) {
    case ioJPEG_ISLOW: return JDCT_ISLOW;
    case ioJPEG_IFAST: return JDCT_IFAST;
    case ioJPEG_FLOAT: return JDCT_FLOAT;
  }
  return Default;
}

// The file's colour space decides the record's and the decoder's output; the library puts
// colour-converted pixels straight into the raster's blue, green, red order.
void ChooseColorSpace(Decoding& d, TIOParamsVals& IOParams, bool RGBSamples) {
  IOParams.BitsPerSample = 8;
  // The container knows better than the markers, which may be missing or name YCbCr.
  if (RGBSamples && d.info.num_components == 3) d.info.jpeg_color_space = JCS_RGB;
  const auto set = [&](TIOJPEGColorspace space, J_COLOR_SPACE out, std::int32_t samples) {
    IOParams.JPEG_ColorSpace = space;
    d.info.out_color_space = out;
    IOParams.SamplesPerPixel = samples;
  };
  switch (d.info.jpeg_color_space) {
    case JCS_GRAYSCALE: set(ioJPEG_GRAYLEV, JCS_EXT_BGR, 1); break;
    case JCS_RGB: set(ioJPEG_RGB, JCS_EXT_BGR, 3); break;
    case JCS_YCbCr: set(ioJPEG_YCbCr, JCS_EXT_BGR, 3); break;
    case JCS_CMYK: set(ioJPEG_CMYK, JCS_CMYK, 4); break;
    case JCS_YCCK: set(ioJPEG_YCbCrK, JCS_CMYK, 4); break;
    default: break;
  }
}

void TakeResolution(const jpeg_decompress_struct& info, TIOParamsVals& IOParams) {
  switch (info.density_unit) {
    case 0:
    case 1:
      IOParams.DpiX = info.X_density;
      IOParams.DpiY = info.Y_density;
      break;
    case 2:
      IOParams.DpiX = static_cast<std::int32_t>(info.X_density * kCentimetresPerInch);
      IOParams.DpiY = static_cast<std::int32_t>(info.Y_density * kCentimetresPerInch);
      break;
    default: break;
  }
}

// The largest reduction that still gives at least the wanted size.
unsigned AutoScale(const jpeg_decompress_struct& info, const TIOParamsVals& IOParams) {
  if (IOParams.Width <= 0 || IOParams.Height <= 0) return 1;
  for (unsigned d : {8u, 4u, 2u}) {
    if (static_cast<std::int64_t>(info.image_width / d) >= IOParams.Width &&
        static_cast<std::int64_t>(info.image_height / d) >= IOParams.Height) {
      return d;
    }
  }
  return 1;
}

// A cut-off file still gets its whole frame, filled in by the library; but a Huffman-coded
// frame far larger than the bytes left could hold would only cost time and a raster's worth
// of memory or disk for that fill, so it is refused before the library sizes its buffers.
// Arithmetic coding has no such bound.
bool FrameFitsData(const Decoding& d, TStream& Stream) {
  if (d.info.arith_code) return true;
  const std::int64_t left =
      std::int64_t{Stream.Size()} - Stream.Position() + static_cast<std::int64_t>(d.source->pub.bytes_in_buffer);
  return std::int64_t{d.info.image_width} * d.info.image_height <= kRasterSlackBytes + kHuffmanPixelsPerByte * left;
}

void ChooseScale(Decoding& d, const TIOParamsVals& IOParams) {
  d.info.scale_num = 1;
  switch (IOParams.JPEG_Scale) {
    case ioJPEG_FULLSIZE: d.info.scale_denom = 1; break;
    case ioJPEG_HALF: d.info.scale_denom = 2; break;
    case ioJPEG_QUARTER: d.info.scale_denom = 4; break;
    case ioJPEG_EIGHTH: d.info.scale_denom = 8; break;
    case ioJPEG_AUTOCALC: d.info.scale_denom = AutoScale(d.info, IOParams); break;
  }
}

void DecodeScanlines(Decoding& d, TRKBitmap& Bitmap, TProgressRec& Progress) {
  const bool cmyk = d.info.out_color_space == JCS_CMYK;
  // Anything else the library hands over must fill the raster's three bytes per pixel.
  if (!cmyk && d.info.output_components != 3) {
    *d.aborting = true;
    return;
  }
  // The raster of a large photograph takes long to set up.
  if (ProgressStopped(Progress)) return;
  Bitmap.Allocate(static_cast<std::int32_t>(d.info.output_width), static_cast<std::int32_t>(d.info.output_height),
                  rk24RGB);
  Progress.Per1 = 100.0 / d.info.output_height;
  std::vector<JSAMPLE> scratch(cmyk ? static_cast<std::size_t>(d.info.output_width) * 4 : 0);
  while (d.info.output_scanline < d.info.output_height) {
    std::uint8_t* line = Bitmap.GetScanLine(static_cast<std::int32_t>(d.info.output_scanline));
    JSAMPROW target = cmyk ? scratch.data() : line;
    JpegRun(d.err, [&] { jpeg_read_scanlines(&d.info, &target, 1); });
    if (cmyk) {
      for (JDIMENSION x = 0; x < d.info.output_width; ++x) InvertedCmykToBgr(&scratch[x * 4], line + x * 3);
    }
    ProgressRowDone(Progress, static_cast<std::int32_t>(d.info.output_scanline) - 1);
    if (*d.aborting) break;
  }
  if (d.info.output_scanline < d.info.output_height) *d.aborting = true;
}

void DecodeJpeg(Decoding& d, TStream& Stream, TStream* TablesStream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                TProgressRec& Progress, bool ParamsOnly, bool RGBSamples) {
  if (TablesStream != nullptr && TablesStream != &Stream) {
    JpegStreamSource(&d.info, *d.source, *TablesStream, d.aborting);
    JpegRun(d.err, [&] { jpeg_read_header(&d.info, FALSE); });
  }
  JpegStreamSource(&d.info, *d.source, Stream, d.aborting);
  if (*d.aborting) return;

  JpegRun(d.err, [&] {
    jpeg_save_markers(&d.info, kComMarker, kMarkerDataLimit);
    for (int m = JPEG_APP0; m <= kLastAppMarker; ++m) jpeg_save_markers(&d.info, m, kMarkerDataLimit);
    jpeg_read_header(&d.info, TRUE);
  });
  if (*d.aborting) return;

  ChooseColorSpace(d, IOParams, RGBSamples);
  d.info.dct_method = DctMethodOf(IOParams.JPEG_DCTMethod, d.info.dct_method);
  TakeResolution(d.info, IOParams);
  IOParams.ColorMap.reset();
  IOParams.ColorMapCount = 0;
  IOParams.JPEG_Progressive = d.info.progressive_mode != 0;
  IOParams.OriginalWidth = static_cast<std::int32_t>(d.info.image_width);
  IOParams.OriginalHeight = static_cast<std::int32_t>(d.info.image_height);
  ChooseScale(d, IOParams);
  IOParams.JPEG_ScaleUsed = static_cast<std::int32_t>(d.info.scale_denom);
  if (!FrameFitsData(d, Stream)) {
    *d.aborting = true;
    return;
  }

  JpegRun(d.err, [&] { jpeg_start_decompress(&d.info); });
  if (*d.aborting) return;
  IOParams.Width = static_cast<std::int32_t>(d.info.output_width);
  IOParams.Height = static_cast<std::int32_t>(d.info.output_height);
  if (!ParamsOnly) DecodeScanlines(d, Bitmap, Progress);
}

// Every saved marker in file order but a leading APP0, which is the JFIF header.
void KeepMarkers(const jpeg_decompress_struct& info, TRKMarkerList& List) {
  List.Clear();
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    if (m == info.marker_list && m->marker == JPEG_APP0) continue;
    List.AddMarker(m->marker, m->data, static_cast<WORD>(m->data_length));
  }
}

}  // namespace

void ReadJPegStream(TStream& Stream, TStream* TablesStream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                    TProgressRec& Progress, bool ParamsOnly, bool RGBSamples) {
  IOParams.JPEG_WarningCount = 0;
  IOParams.JPEG_WarningCode = 0;
  const std::int32_t start = JpegTryStream(Stream);
  if (start < 0) {
    *Progress.Aborting = true;
    return;
  }
  Stream.SetPosition(start);

  auto d = std::make_unique<Decoding>();
  auto source = std::make_unique<TRKJpegSourceMgr>();
  d->source = source.get();
  d->aborting = Progress.Aborting;
  JpegInitErrorMgr(d->err, d->aborting);
  d->info.err = &d->err.pub;
  try {
    JpegRun(d->err, [&] { jpeg_create_decompress(&d->info); });
  } catch (const std::exception&) {
    *d->aborting = true;
    return;
  }
  JpegLimitWork(&d->info, d->monitor, &Progress);
  // A read the system failed goes on to the caller, who is told the file and the reason,
  // once the decoder is freed.
  std::exception_ptr readFailure;
  if (!*d->aborting) {
    try {
      DecodeJpeg(*d, Stream, TablesStream, Bitmap, IOParams, Progress, ParamsOnly, RGBSamples);
    } catch (const EReadError&) {
      *d->aborting = true;
      readFailure = std::current_exception();
    } catch (const std::exception&) {
      *d->aborting = true;
    }
  }

  KeepMarkers(d->info, IOParams.JPEG_MarkerList);
  if (!*d->aborting && !ParamsOnly) {
    d->err.Aborting = nullptr;
    try {
      JpegRun(d->err, [&] { jpeg_finish_decompress(&d->info); });
    } catch (const std::exception&) {
      // The image is complete; what follows it does not matter.
    }
  }
  jpeg_destroy_decompress(&d->info);
  if (d->err.WarningCount != 0) {
    IOParams.JPEG_WarningCount = d->err.WarningCount;
    IOParams.JPEG_WarningCode = d->err.pub.msg_code;
  }
  if (readFailure) std::rethrow_exception(readFailure);
}
