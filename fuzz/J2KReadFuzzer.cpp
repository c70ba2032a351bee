// The JPEG 2000 reader on any bytes, as a JP2 file or a bare code stream: a read either
// fails (Aborting) or fills a raster of the size its parameters report, and a
// parameters-only read never touches the raster.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  for (bool paramsOnly : {true, false}) {
    TMemoryStream stream = StreamOver(data, size);
    FuzzReadTarget t;
    J2KReadStream(stream, t.raster, t.params, t.progress, paramsOnly);
    if (paramsOnly) FuzzCheck(t.raster.PixelFormat == rknull, "parameters-only read touched the raster");
    t.CheckFilled();
  }
  return 0;
}
