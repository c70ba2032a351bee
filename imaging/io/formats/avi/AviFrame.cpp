/*
 * Turns the stored bytes of one video frame into a raster and derives the frame's delay and sample
 * layout. DecodeAviFrame checks the input, then sends the data to the JPEG codec or the packed-DIB
 * decoder according to the compression field of the stream's format block. Both paths decode into
 * a local bitmap that is copied to the caller's raster only on success. A private progress record
 * carries the caller's stop and abort flag through, so failures reach the caller while the frame's
 * own progress does not.
 */
#include "imaging/io/formats/avi/AviFrame.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/support/ProgressRec.h"

namespace {

constexpr std::uint32_t kMJPG = 'M' | 'J' << 8 | 'P' << 16 | 'G' << 24;

// Reads format bytes 16 to 19 without a size check; DecodeAviFrame has already made sure of 40
// bytes. The comparison is exact, so a lower-case "mjpg" goes to the DIB decoder instead.
bool IsMotionJpeg(const TAviVideoStream& Video) {
  const std::uint8_t* f = Video.Format.data();
  const std::uint32_t compression = static_cast<std::uint32_t>(f[16]) | static_cast<std::uint32_t>(f[17]) << 8 |
                                    static_cast<std::uint32_t>(f[18]) << 16 | static_cast<std::uint32_t>(f[19]) << 24;
  return compression == kMJPG;
}

std::int32_t Le32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
                                   static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Uncompressed frames may be stored top-down, with a negative height; the DIB decoder
// reads bottom-up rows only, so those frames are handed over with their rows reversed.
std::int32_t DecodeDibFrame(const TAviVideoStream& Video, const std::vector<std::uint8_t>& Data, TRKBitmap& Frame,
                            const TProgressRec& Progress) {
  const std::int32_t width = Le32At(Video.Format, 4);
  const std::int32_t height = Le32At(Video.Format, 8);
  const std::int32_t bitCount = Video.Format[14] | Video.Format[15] << 8;
  const std::int32_t compression = Le32At(Video.Format, 16);
  const bool rows = compression == 0 || compression == 3;  // BI_RGB, BI_BITFIELDS
  // Anything but a plain top-down frame goes to the decoder unchanged. INT32_MIN is kept out
  // because its negation does not fit in 32 bits.
  if (!rows || height >= 0 || height == INT32_MIN || width <= 0 || bitCount <= 0)
    return _CopyDIB2BitmapEx(Video.Format.data(), Video.Format.size(), &Frame, Data.data(), Data.size());
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, so 16 bytes.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32) * 4;
  const auto count = static_cast<std::size_t>(-static_cast<std::int64_t>(height));
  // Dividing the data size avoids a product of row size and count that could overflow, and makes
  // sure that every row copied below is present.
  if (rowBytes == 0 || Data.size() / rowBytes < count) return 0;
  std::vector<std::uint8_t> format = Video.Format;
  const auto positive = static_cast<std::uint32_t>(-height);
  // The height in the copied header must turn positive along with the reversed rows, or the two
  // would disagree; the caller's Video stays unchanged.
  for (int i = 0; i < 4; ++i) format[8 + i] = static_cast<std::uint8_t>(positive >> (8 * i));
  std::vector<std::uint8_t> bottomUp(rowBytes * count);
  for (std::size_t r = 0; r < count; ++r) {
    // Row 0 lands in the last place: with 3 rows, r = 0, 1, 2 go to 2, 1, 0.
    std::copy_n(Data.data() + r * rowBytes, rowBytes, bottomUp.data() + (count - 1 - r) * rowBytes);
    if (EndsStopBand(static_cast<std::int32_t>(r)) && ProgressStopped(Progress)) return 0;
  }
  if (ProgressStopped(Progress)) return 0;
  return _CopyDIB2BitmapEx(format.data(), format.size(), &Frame, bottomUp.data(), bottomUp.size());
}

std::int32_t DecodeJpegFrame(const std::vector<std::uint8_t>& Data, TRKBitmap& Frame, TIOParamsVals& Params,
                             TProgressRec& Progress) {
  TMemoryStream stream;
  stream.WriteBuffer(Data.data(), static_cast<std::int32_t>(Data.size()));
  stream.SetPosition(0);
  // A record of the frame's own keeps the caller's size and scale; only its warnings pass.
  TIOParamsVals params(nullptr);
  ReadJPegStream(stream, nullptr, Frame, params, Progress, false, false);
  Params.JPEG_WarningCount = params.JPEG_WarningCount;
  Params.JPEG_WarningCode = params.JPEG_WarningCode;
  // Aborting is dereferenced without a test, so the record passed in must have it set, as
  // DecodeAviFrame does.
  return *Progress.Aborting || Frame.Width <= 0 ? 0 : 24;
}

}  // namespace

std::int32_t DecodeAviFrame(const TAviVideoStream& Video, const std::vector<std::uint8_t>& Data, TRKBitmap& Raster,
                            TIOParamsVals& Params, TProgressRec& Progress) {
  // Cleared before any early return, so that warnings of an earlier frame do not linger.
  Params.JPEG_WarningCount = 0;
  Params.JPEG_WarningCode = 0;
  bool localAbort = false;
  // The frame's rows are no reports of the load's.
  TProgressRec frameProgress;
  // When the caller's record has no flag, failures go to localAbort, which gives both decoders a
  // flag to write to.
  frameProgress.Aborting = &AbortFlag(Progress, localAbort);
  frameProgress.Stop = Progress.Stop;
  if (Video.Format.size() < 40 || Data.empty() || ProgressStopped(frameProgress)) {
    *frameProgress.Aborting = true;
    return 0;
  }
  TRKBitmap frame;
  const std::int32_t bits = IsMotionJpeg(Video)
                                ? DecodeJpegFrame(Data, frame, Params, frameProgress)
                                : DecodeDibFrame(Video, Data, frame, frameProgress);
  // The frame's copy into the raster is as large as its decoding.
  if (bits == 0 || ProgressStopped(frameProgress)) {
    *frameProgress.Aborting = true;
    return 0;
  }
  Raster.AssignImage(&frame);
  return bits;
}

std::int32_t AviFrameDelay(const TAviVideoStream& Video) {
  if (Video.Rate == 0 || Video.Scale == 0) return 0;
  // Rate 30000 with Scale 1001 is about 29.97 frames a second, a delay of 33.37 that is cut to 33.
  const double delay = 1000.0 / (static_cast<double>(Video.Rate) / static_cast<double>(Video.Scale));
  // Capped before the cast, which would be undefined for larger values: Rate 1 with Scale 3000000
  // asks for 3000000000 ms and gives 2147483647.
  return static_cast<std::int32_t>(std::min(delay, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void SetAviFrameSamples(std::int32_t BitCount, TIOParamsVals& Params) {
  switch (BitCount) {
    case 1: case 4: case 8:
      Params.BitsPerSample = BitCount;
      Params.SamplesPerPixel = 1;
      break;
    case 15:
      Params.BitsPerSample = 5;
      Params.SamplesPerPixel = 3;
      break;
    // 16-bit frames are described with 8 bits per sample like 24-bit ones; only a count of 15
    // gives 5.
    case 16: case 24: case 32:
      Params.BitsPerSample = 8;
      Params.SamplesPerPixel = 3;
      break;
    default:
      break;
  }
}
