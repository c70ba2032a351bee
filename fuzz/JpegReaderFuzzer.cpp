// The JPEG reader on any bytes: it never crashes, and a read that does not set Aborting
// leaves a raster of the size it reports. Frames claiming more than a few megapixels are
// skipped: a few bytes of arithmetic-coded data may legitimately decode to that much, and a
// cut-off Huffman-coded frame is still filled whole while the file might hold it.
#include <algorithm>

#include "FuzzSupport.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"

namespace {

constexpr std::uint64_t kMaxPixels = 1u << 22;

// The largest frame any start-of-frame marker in the bytes declares.
std::uint64_t LargestFrame(const std::uint8_t* data, std::size_t size) {
  std::uint64_t largest = 0;
  for (std::size_t i = 0; i + 9 <= size; ++i) {
    const std::uint8_t m = data[i + 1];
    if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const std::uint64_t height = data[i + 5] << 8 | data[i + 6];
    const std::uint64_t width = data[i + 7] << 8 | data[i + 8];
    largest = std::max(largest, width * height);
  }
  return largest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20) || LargestFrame(data, size) > kMaxPixels) return 0;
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
