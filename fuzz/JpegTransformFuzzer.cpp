// Lossless JPEG transforms on any source: six bytes choose the transform, the grey and
// marker-copy options and the cut rectangle (in units of 4 pixels), the rest is the JPEG.
// A transform of a source that reads either fails or writes a JPEG that reads back no
// larger than the source allows. Frames claiming more than a megapixel are skipped (see
// JpegFuzzSupport.h).
#include <string>
#include <utility>

#include "ImageFuzzSupport.h"
#include "JpegFuzzSupport.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"

namespace {

constexpr std::uint64_t kMaxPixels = 1u << 20;
constexpr std::size_t kOptionBytes = 6;

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The size a JPEG stream's header reports; nothing when it cannot be read.
bool ReadSize(TStream& stream, Size& size) {
  stream.SetPosition(0);
  FuzzReadTarget t;
  ReadJPegStream(stream, nullptr, t.raster, t.params, t.progress, true, false);
  size = {t.params.Width, t.params.Height};
  return !t.aborting;
}

bool Transposes(std::int32_t transform) {
  return transform == jtTranspose || transform == jtTransverse || transform == jtRotate90 || transform == jtRotate270;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kOptionBytes || size > (1u << 20)) return 0;
  const std::uint8_t* jpeg = data + kOptionBytes;
  const std::size_t jpegSize = size - kOptionBytes;
  if (LargestJpegFrame(jpeg, jpegSize) > kMaxPixels) return 0;
  const std::int32_t transform = data[0] % (jtRotate270 + 1);
  const bool grey = data[1] & 1;
  const std::int32_t copyMarkers = (data[1] >> 1) % (jcCopyAll + 1);
  const TRect cut = Rect(data[2] * 4, data[3] * 4, data[2] * 4 + data[4] * 4, data[3] * 4 + data[5] * 4);

  TMemoryStream source = StreamOver(jpeg, jpegSize);
  TMemoryStream dest;
  if (!JpegLosslessTransformStream(source, dest, transform, grey, copyMarkers, cut)) return 0;
  // The transform works on coefficients, so it takes sources the decoder refuses (sampling
  // factors it cannot upsample); only the outputs of decodable sources must decode.
  Size in;
  Size out;
  if (!ReadSize(source, in)) return 0;
  FuzzCheck(ReadSize(dest, out), "the transformed image does not read");
  if (Transposes(transform)) std::swap(in.width, in.height);
  FuzzCheck(out.width <= in.width && out.height <= in.height, "the transformed image outgrew its source");
  return 0;
}
