// The PNG reader: any input either fails quietly (Aborting) or fills a raster and a mask of
// the size the parameters report; nothing raises but the stream, which here cannot.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/codecs/png/PngCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  for (bool blend : {false, true}) {
    TMemoryStream stream = StreamOver(data, size);
    FuzzReadTarget t;
    ReadPNGStream(stream, t.raster, t.params, t.progress, false, t.mask, blend);
    FuzzCheck(!blend || t.mask == nullptr, "a composed read made a mask");
    t.CheckFilled();
  }
  return 0;
}
