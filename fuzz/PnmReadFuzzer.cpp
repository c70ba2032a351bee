// The anymap reader and its recognition: any input either fails (Aborting) or fills a
// raster of the size and format the parameters report; a parameters-only read never
// touches the raster.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/pnm/PnmFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream probe = StreamOver(data, size);
  TryPXM(probe);
  for (bool paramsOnly : {true, false}) {
    TMemoryStream stream = StreamOver(data, size);
    FuzzReadTarget t;
    PXMReadStream(stream, t.raster, t.params, t.progress, paramsOnly);
    if (paramsOnly) FuzzCheck(t.raster.PixelFormat == rknull, "parameters-only read touched the raster");
    t.CheckFilled();
    if (t.raster.PixelFormat != rknull)
      FuzzCheck(t.raster.PixelFormat == (t.params.BitsPerSample == 1 ? rk1g : rk24RGB), "raster format");
  }
  return 0;
}
