// The AVI reader and the frame decoder: any input either opens or not, and every frame it
// lists either decodes into a raster of a size it reports or leaves the raster alone.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/avi/AviFrame.h"
#include "imaging/io/formats/avi/AviRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream stream = StreamOver(data, size);
  TAviReader reader;
  if (!reader.Open(stream)) return 0;
  FuzzCheck(reader.Video().Format.size() >= 40, "a video stream without a bitmap header");
  const std::int32_t frames = std::min(reader.ChunkCount(), 4);
  for (std::int32_t i = -1; i <= frames; ++i) {
    std::vector<std::uint8_t> frame;
    if (!reader.ReadFrame(i, frame)) continue;
    FuzzCheck(i >= 0 && i < reader.ChunkCount(), "a frame out of range was read");
    TRKBitmap raster;
    const std::int32_t bits = DecodeAviFrame(reader.Video(), frame, raster);
    if (bits != 0) FuzzCheck(raster.Width > 0 && raster.Height > 0, "a decoded frame without pixels");
  }
  return 0;
}
