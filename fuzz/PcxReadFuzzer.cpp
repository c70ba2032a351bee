// The PCX reader: any input either fails (Aborting) or fills a raster of the size the
// parameters report; a parameters-only read never touches the raster.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/pcx/PcxFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  for (bool paramsOnly : {true, false}) {
    TMemoryStream stream = StreamOver(data, size);
    FuzzReadTarget t;
    ReadPcxStream(stream, t.raster, t.params, 0, t.progress, paramsOnly);
    if (paramsOnly) FuzzCheck(t.raster.PixelFormat == rknull, "parameters-only read touched the raster");
    t.CheckFilled();
  }
  return 0;
}
