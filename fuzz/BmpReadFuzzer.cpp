// The bitmap reader: any input either fails (Aborting) or fills a raster of the size and
// format the parameters report, with every read inside the input; a parameters-only read
// never touches the raster.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/bmp/BmpFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  for (bool paramsOnly : {true, false}) {
    TMemoryStream stream = StreamOver(data, size);
    FuzzReadTarget t;
    BMPReadStream(stream, t.raster, 0, t.params, t.progress, paramsOnly);
    if (paramsOnly) FuzzCheck(t.raster.PixelFormat == rknull, "parameters-only read touched the raster");
    t.CheckFilled();
    if (t.raster.PixelFormat != rknull)
      FuzzCheck(t.raster.PixelFormat == (t.params.BitsPerSample == 1 ? rk1g : rk24RGB), "raster format");
  }
  return 0;
}
