// Format detection and the dispatch's built-in readers behind it: any input is recognised
// as one format or none without escaping exceptions, and the reader of the detected format
// (with stream headers expected or not) either fails or fills a raster of the size its
// parameters report.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/dispatch/BuiltInFilters.h"
#include "imaging/io/dispatch/StreamPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream stream = StreamOver(data, size);
  const std::int32_t type = FindStreamFormat(stream);
  if (!HasBuiltInReader(type)) return 0;
  for (bool headers : {false, true}) {
    stream.SetPosition(0);
    const TStreamPayload payload = LocateStreamPayload(type, stream, headers);
    if (!payload.Found) continue;
    FuzzCheck(payload.DataStart >= 0 && payload.Length >= 0 && payload.End <= static_cast<std::int32_t>(size),
              "payload outside the stream");
    FuzzReadTarget t;
    stream.SetPosition(payload.DataStart);
    TBuiltInRead options;
    options.Length = payload.Length;
    TBuiltInReadResult result = ReadBuiltInFormat(type, stream, t.raster, t.params, t.progress, options);
    t.mask = result.Mask.release();
    t.CheckFilled();
  }
  return 0;
}
