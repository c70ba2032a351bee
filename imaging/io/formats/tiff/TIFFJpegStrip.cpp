/*
 * Decodes one JPEG strip or tile through the general JPEG reader, and finds the size a stream
 * declares by walking its markers without decoding.
 */
#include "imaging/io/formats/tiff/TIFFJpegStrip.h"

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/metadata/IOParamsVals.h"

void TIFFDecodeJpeg(TStream& Stream, TStream* TablesStream, TRKBitmap& Dest, TProgressRec& Progress, bool RGBSamples,
                    TIOParamsVals& Caller) {
  TIOParamsVals strip(nullptr);
  strip.JPEG_Scale = ioJPEG_FULLSIZE;
  ReadJPegStream(Stream, TablesStream, Dest, strip, Progress, false, RGBSamples);
  if (strip.JPEG_WarningCount == 0) return;
  Caller.JPEG_WarningCount += strip.JPEG_WarningCount;
  // Counts add up over the strips, but the code kept is that of the last strip that warned.
  Caller.JPEG_WarningCode = strip.JPEG_WarningCode;
}

namespace {

constexpr std::size_t kLargestLeadIn = 100;

bool IsFrameMarker(std::uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
bool StandsAloneInStrip(std::uint8_t m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD7); }

}  // namespace

bool TIFFJpegFrameSize(const std::uint8_t* Data, std::size_t Size, std::int32_t& Width, std::int32_t& Height) {
  std::size_t i = 0;
  while (i < kLargestLeadIn && i + 3 <= Size && !(Data[i] == 0xFF && Data[i + 1] == 0xD8 && Data[i + 2] == 0xFF)) ++i;
  if (i >= kLargestLeadIn || i + 3 > Size) return false;
  // Starts at the FF that follows the start-of-image marker.
  for (i += 2; i + 4 <= Size;) {
    if (Data[i] != 0xFF) return false;
    const std::uint8_t m = Data[i + 1];
    // A second FF is fill, so one byte is skipped and the next may be the marker code.
    if (m == 0xFF || StandsAloneInStrip(m)) {
      i += m == 0xFF ? 1 : 2;
      continue;
    }
    if (m == 0xD9 || m == 0xDA) return false;
    if (IsFrameMarker(m)) {
      if (i + 9 > Size) return false;
      Height = Data[i + 5] << 8 | Data[i + 6];
      Width = Data[i + 7] << 8 | Data[i + 8];
      return true;
    }
    // The length counts its own two bytes but not the marker: 16 moves on by 18.
    i += 2 + static_cast<std::size_t>(Data[i + 2] << 8 | Data[i + 3]);
  }
  return false;
}
