// The Targa reader and its recognition: any input either fails (Aborting) or fills a raster
// (and, for alpha images, a mask) of the size the parameters report; a parameters-only read
// never touches the raster.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/tga/TgaFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream probe = StreamOver(data, size);
  TryTGA(probe);
  for (bool paramsOnly : {true, false}) {
    TMemoryStream stream = StreamOver(data, size);
    FuzzReadTarget t;
    ReadTGAStream(stream, t.raster, t.params, t.progress, paramsOnly, t.mask, false);
    if (paramsOnly) FuzzCheck(t.raster.PixelFormat == rknull && t.mask == nullptr, "parameters-only read touched the raster");
    t.CheckFilled();
  }
  return 0;
}
