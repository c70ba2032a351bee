// The JPEG reader on any bytes: it never crashes, and a read that does not set Aborting
// leaves a raster of the size it reports. Frames claiming more than a few megapixels are
// skipped (see JpegFuzzSupport.h).
#include "FuzzSupport.h"
#include "JpegFuzzSupport.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"

namespace {

constexpr std::uint64_t kMaxPixels = 1u << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20) || LargestJpegFrame(data, size) > kMaxPixels) return 0;
  TMemoryStream input = StreamOver(data, size);
  TRKBitmap bitmap;
  TIOParamsVals params(nullptr);
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  ReadJPegStream(input, nullptr, bitmap, params, progress, false, false);
  if (!aborting) {
    FuzzCheck(bitmap.Width == params.Width && bitmap.Height == params.Height, "raster size differs from the record's");
  }
  return 0;
}
