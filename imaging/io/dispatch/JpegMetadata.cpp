#include "imaging/io/dispatch/JpegMetadata.h"

#include <cmath>
#include <cstdint>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/formats/tiff/TIFFExif.h"
#include "imaging/model/support/MathUtils.h"

namespace {

constexpr std::int32_t kEXIFCentimetres = 3;
// The header's resolution when it names none.
constexpr std::int32_t kNoResolution = 1;

// A resolution in dots per inch, truncated; false for a value that is not a number or lies
// outside 1 .. 2^31 - 1, which no integer could hold.
bool JpegDpi(double Resolution, double Factor, std::int32_t& Dpi) {
  const double dpi = std::trunc(Resolution * Factor);
  if (!std::isfinite(dpi) || dpi < 1 || dpi > INT32_MAX) return false;
  Dpi = static_cast<std::int32_t>(dpi);
  return true;
}

}  // namespace

void ReadJpegMetadata(TIOParamsVals& IOParams) {
  TRKMarkerList& markers = IOParams.JPEG_MarkerList;
  const std::int32_t iptc = markers.IndexOf(kApp13Marker);
  if (iptc >= 0) IOParams.IPTC_Info.LoadFromStandardBuffer(markers.GetMarkerData(iptc), markers.GetMarkerLength(iptc));
  const std::int32_t exif = markers.IndexOf(kApp1Marker);
  if (exif < 0 || !LoadEXIFFromStandardBuffer(markers.GetMarkerData(exif), markers.GetMarkerLength(exif), IOParams))
    return;
  if (IOParams.DpiX != kNoResolution || IOParams.DpiY != kNoResolution) return;
  const double factor = IOParams.EXIF_ResolutionUnit == kEXIFCentimetres ? kCentimetresPerInch : 1;
  std::int32_t dpiX = 0;
  std::int32_t dpiY = 0;
  if (JpegDpi(IOParams.EXIF_XResolution, factor, dpiX)) IOParams.DpiX = dpiX;
  if (JpegDpi(IOParams.EXIF_YResolution, factor, dpiY)) IOParams.DpiY = dpiY;
}

void WriteIPTCIntoMarkers(TIOParamsVals& IOParams) {
  if (!IOParams.IPTC_Info.UserChanged) return;
  const std::vector<std::uint8_t> buffer = IOParams.IPTC_Info.SaveToStandardBuffer(true);
  // A marker holds at most 65535 bytes with its length field.
  constexpr std::size_t kMarkerData = 65533;
  if (buffer.size() > kMarkerData) return;
  const auto length = static_cast<WORD>(buffer.size());
  TRKMarkerList& markers = IOParams.JPEG_MarkerList;
  const std::int32_t at = markers.IndexOf(kApp13Marker);
  if (at >= 0)
    markers.SetMarker(at, kApp13Marker, buffer.data(), length);
  else
    markers.AddMarker(kApp13Marker, buffer.data(), length);
}
