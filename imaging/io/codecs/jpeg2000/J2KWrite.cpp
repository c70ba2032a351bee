/*
 * Encodes a bitmap through OpenJPEG as a JP2 file or a bare code stream. J2KWriteStream checks the
 * parameters, spreads the pixels into one integer plane per channel, and then runs the encoder,
 * which writes through the stream adapter. Nothing is written until the row loop has ended.
 * Failures are reported through the abort flag, which the row loop also watches.
 */
#include <algorithm>
#include <memory>

#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KStream.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

constexpr std::int32_t kMaxBits = 16;
constexpr int kMaxResolutions = 6;

// The library refuses more resolution levels than the smaller side can be halved into.
int Resolutions(std::int32_t w, std::int32_t h) {
  // A smaller side of 5 gives 3, as 5 >> 2 is 1 and 5 >> 3 is 0; sides of 32 and up reach the
  // limit of 6.
  int n = 1;
  while (n < kMaxResolutions && (std::min(w, h) >> n) > 0) ++n;
  return n;
}

}  // namespace

void J2KWriteStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                    std::int32_t Format) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  // A one-bit bitmap overrides the caller's settings, and the change stays in IOParams after the
  // return. The row loop relies on it: it stores only 0 or 1, in the first plane.
  if (Bitmap.PixelFormat == rk1g) {
    IOParams.BitsPerSample = 1;
    IOParams.J2000_ColorSpace = ioJ2000_GRAYLEV;
  }
  const std::int32_t bits = IOParams.BitsPerSample;
  const TIOJ2000ColorSpace space = IOParams.J2000_ColorSpace;
  // These checks also keep the shift by bits in range and the division by the height from meeting
  // zero.
  if ((Bitmap.PixelFormat != rk1g && Bitmap.PixelFormat != rk24RGB) || Bitmap.Width <= 0 || Bitmap.Height <= 0 ||
      bits < 1 || bits > kMaxBits || (space != ioJ2000_GRAYLEV && space != ioJ2000_RGB && space != ioJ2000_YCbCr) ||
      (Format != kJ2KFormatJP2 && Format != kJ2KFormatCodeStream)) {
    aborting = true;
    return;
  }
  const std::int32_t w = Bitmap.Width, h = Bitmap.Height;
  const bool grey = space == ioJ2000_GRAYLEV;
  const int channels = grey ? 1 : 3;
  opj_image_cmptparm_t parts[3] = {};
  for (auto& p : parts) {
    p.dx = p.dy = 1;
    p.w = static_cast<OPJ_UINT32>(w);
    p.h = static_cast<OPJ_UINT32>(h);
    p.prec = static_cast<OPJ_UINT32>(bits);
    p.sgnd = 0;
  }
  std::unique_ptr<opj_image_t, TJ2KImageDeleter> image(
      opj_image_create(static_cast<OPJ_UINT32>(channels), parts, grey ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB));
  if (!image) {
    aborting = true;
    return;
  }
  // The library leaves the image's extent at zero on creation, so it is set here; the origin stays
  // at 0, 0.
  image->x1 = static_cast<OPJ_UINT32>(w);
  image->y1 = static_cast<OPJ_UINT32>(h);
  const std::int64_t m = (std::int64_t{1} << bits) - 1;
  // Maps 0..255 onto 0..m, rounding down: 128 becomes 7 at 4 bits, stays 128 at 8 and becomes
  // 32896 at 16. The product is 64-bit because m is.
  const auto scale = [m](std::int32_t v) { return static_cast<OPJ_INT32>(v * m / 255); };
  Progress.Per1 = 100.0 / h;
  for (std::int32_t y = 0; y < h && !aborting; ++y) {
    const auto* px = reinterpret_cast<const TRGB*>(Bitmap.GetScanLine(y));
    for (std::int32_t x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      if (Bitmap.PixelFormat == rk1g) {
        image->comps[0].data[i] = Bitmap.GetPixels_rk1g(x, y) ? 1 : 0;
      } else if (grey) {
        image->comps[0].data[i] = scale(_RGBToGray(px[x]));
      } else {
        image->comps[0].data[i] = scale(px[x].r);
        image->comps[1].data[i] = scale(px[x].g);
        image->comps[2].data[i] = scale(px[x].b);
      }
    }
    // Reports the share of rows before this one: a height of 4 gives 0, 25, 50 and 75.
    if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(y * Progress.Per1));
  }

  opj_cparameters_t parameters;
  opj_set_default_encoder_parameters(&parameters);
  parameters.tcp_numlayers = 1;
  // Makes the encoder allocate by the ratio in tcp_rates.
  parameters.cp_disto_alloc = 1;
  // The rate is a fraction of the raw size; the library takes the compression ratio, and a
  // ratio of 1 asks for no loss.
  const double rate = IOParams.J2000_Rate;
  // A rate of 0.1 becomes a ratio of 10; zero, negative rates and those of 1 or more become 1.
  parameters.tcp_rates[0] = rate > 0 && rate < 1 ? static_cast<float>(1 / rate) : 1.0f;
  parameters.prog_order = IOParams.J2000_ScalableBy == ioJ2000_Resolution ? OPJ_RLCP : OPJ_LRCP;
  parameters.numresolution = Resolutions(w, h);
  std::unique_ptr<opj_codec_t, TJ2KCodecDeleter> codec(
      opj_create_compress(Format == kJ2KFormatJP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  std::unique_ptr<opj_stream_t, TJ2KStreamDeleter> stream(J2KOpenOutput(Stream));
  TJ2KMessages messages;
  if (!codec || !stream) {
    aborting = true;
    return;
  }
  // Attached before the setup so that errors raised there are noted too.
  J2KAttachMessages(codec.get(), messages);
  // Each step needs the one before it to have succeeded, and the first failure skips the rest.
  const bool done = opj_setup_encoder(codec.get(), &parameters, image.get()) &&
                    opj_start_compress(codec.get(), image.get(), stream.get()) &&
                    opj_encode(codec.get(), stream.get()) && opj_end_compress(codec.get(), stream.get());
  if (!done || messages.error) aborting = true;
}
