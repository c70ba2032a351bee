/*
 * Compresses a bitmap into a JPEG stream through the library. WriteJPegStream prepares the
 * picture, the error manager, the compressor and the stream destination in that order, and Encode
 * then sets the parameters, starts the file, copies the markers and feeds the rows one by one. The
 * Aborting flag of the progress record links the steps: it is looked at after the destination is
 * set up and after each row, and a set flag ends the work without finishing the file.
 */
#include <memory>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegCmyk.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg/JpegStreamManagers.h"
#include "imaging/model/support/ScreenValues.h"

namespace {


// Once set up, info points into err, so the struct must stay at one address while the compressor
// lives.
struct Encoding {
  jpeg_compress_struct info{};
  TRKJpegErrorMgr err{};
  TRKJpegDestMgr dest{};
};

// The raster's blue, green, red rows go in as they are; the library converts from that
// order itself. CMYK and YCCK files take inverted CMYK rows made here.
void SetColorSpace(jpeg_compress_struct& info, TIOJPEGColorspace Space) {
  J_COLOR_SPACE file = JCS_RGB;
  info.input_components = 3;
  info.in_color_space = JCS_EXT_BGR;
  switch (Space) {
    case ioJPEG_GRAYLEV: file = JCS_GRAYSCALE; break;
    case ioJPEG_YCbCr: file = JCS_YCbCr; break;
    case ioJPEG_CMYK: file = JCS_CMYK; break;
    case ioJPEG_YCbCrK: file = JCS_YCCK; break;
    case ioJPEG_RGB: break;
  }
  if (file == JCS_CMYK || file == JCS_YCCK) {
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
  }
  // The defaults are derived from in_color_space, so it is set first. They also pick a file colour
  // space, YCbCr for BGR input, which the next call replaces with the one asked for.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, file);
}

// Must run after SetColorSpace, since jpeg_set_defaults there resets these fields.
void SetParameters(jpeg_compress_struct& info, const TIOParamsVals& IOParams) {
  info.density_unit = 1;
  info.X_density = static_cast<UINT16>(IOParams.DpiX != 0 ? IOParams.DpiX : gSystemDPIX);
  info.Y_density = static_cast<UINT16>(IOParams.DpiY != 0 ? IOParams.DpiY : gSystemDPIY);
  switch (IOParams.JPEG_DCTMethod) {
    case ioJPEG_ISLOW: info.dct_method = JDCT_ISLOW; break;
    case ioJPEG_IFAST: info.dct_method = JDCT_IFAST; break;
    case ioJPEG_FLOAT: info.dct_method = JDCT_FLOAT; break;
  }
  info.optimize_coding = IOParams.JPEG_OptimalHuffman ? TRUE : FALSE;
  info.smoothing_factor = IOParams.JPEG_Smoothing;
  jpeg_set_quality(&info, IOParams.JPEG_Quality, TRUE);
  // The scan script depends on the components of the file's colour space, which must be settled by
  // now.
  if (IOParams.JPEG_Progressive) jpeg_simple_progression(&info);
}

void Encode(Encoding& e, TRKBitmap& Image, TIOParamsVals& IOParams, TProgressRec& Progress) {
  e.info.image_width = static_cast<JDIMENSION>(Image.Width);
  e.info.image_height = static_cast<JDIMENSION>(Image.Height);
  JpegRun(e.err, [&] {
    SetColorSpace(e.info, IOParams.JPEG_ColorSpace);
    SetParameters(e.info, IOParams);
    jpeg_start_compress(&e.info, TRUE);
  });
  // The library writes its own Adobe marker where the colour space needs one.
  const TRKMarkerList& markers = IOParams.JPEG_MarkerList;
  // The library accepts markers only between jpeg_start_compress and the first row.
  for (std::int32_t i = 0; i < markers.GetCount(); ++i) {
    if (markers.GetMarkerType(i) == kAdobeMarker) continue;
    const auto* data = static_cast<const JOCTET*>(markers.GetMarkerData(i));
    const auto length = static_cast<unsigned>(markers.GetMarkerLength(i));
    JpegRun(e.err, [&] { jpeg_write_marker(&e.info, markers.GetMarkerType(i), data, length); });
  }

  const bool cmyk = e.info.in_color_space == JCS_CMYK;
  std::vector<JSAMPLE> scratch(cmyk ? static_cast<std::size_t>(Image.Width) * 4 : 0);
  Progress.Per1 = 100.0 / Image.Height;
  while (e.info.next_scanline < e.info.image_height) {
    std::uint8_t* line = Image.GetScanLine(static_cast<std::int32_t>(e.info.next_scanline));
    JSAMPROW source = line;
    if (cmyk) {
      // Three bytes become four: pixel 5 is read from offset 15 and written to offset 20.
      for (std::int32_t x = 0; x < Image.Width; ++x) BgrToInvertedCmyk(line + x * 3, &scratch[x * 4]);
      source = scratch.data();
    }
    JpegRun(e.err, [&] { jpeg_write_scanlines(&e.info, &source, 1); });
    // next_scanline has already moved past the row just written: after the first row it is 1, and
    // row 0 is reported.
    ProgressRowDone(Progress, static_cast<std::int32_t>(e.info.next_scanline) - 1);
    if (*Progress.Aborting) break;
  }
  // After a stop rows may be missing, and the library treats finishing with too few rows as an
  // error.
  if (!*Progress.Aborting) JpegRun(e.err, [&] { jpeg_finish_compress(&e.info); });
}

}  // namespace

void WriteJPegStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  TRKBitmap* image = &Bitmap;
  std::unique_ptr<TRKBitmap> converted;
  if (Bitmap.PixelFormat == rk1g) {
    converted = std::make_unique<TRKBitmap>();
    converted->Assign(&Bitmap);
    converted->SetPixelFormat(rk24RGB);
    image = converted.get();
  }
  // An empty picture counts as a failure here, before Encode divides by the height.
  if (image->Width <= 0 || image->Height <= 0) {
    *Progress.Aborting = true;
    return;
  }

  auto e = std::make_unique<Encoding>();
  // Comes before the compressor is created, because creating it can already report an error.
  JpegInitErrorMgr(e->err, Progress.Aborting);
  e->info.err = &e->err.pub;
  JpegRun(e->err, [&] { jpeg_create_compress(&e->info); });
  JpegStreamDestination(&e->info, e->dest, Stream, Progress.Aborting);
  if (*Progress.Aborting) {
    jpeg_destroy_compress(&e->info);
    return;
  }
  try {
    Encode(*e, *image, IOParams, Progress);
  } catch (...) {
    jpeg_destroy_compress(&e->info);
    throw;
  }
  jpeg_destroy_compress(&e->info);
}
