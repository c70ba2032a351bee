// The AVI reader and the frame decoder: any input either opens or not, and every frame it
// lists either decodes into a raster of a size it reports or leaves the raster alone. A
// decoded frame written by the AVI writer reads back as one frame of the same size.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/avi/AviFrame.h"
#include "imaging/io/formats/avi/AviRead.h"
#include "imaging/io/formats/avi/AviWrite.h"

namespace {

void WriteAndReadBack(TRKBitmap& Raster) {
  Raster.SetPixelFormat(rk24RGB);
  TMemoryStream stream;
  TAviWriter writer;
  TAviWriteFormat format;
  format.Width = Raster.Width;
  format.Height = Raster.Height;
  FuzzCheck(writer.Begin(stream, format) && writer.AddFrame(AviUncompressedFrame(Raster)) && writer.Finish(),
            "a decoded frame could not be written");
  TAviReader reader;
  TProgressRec progress;
  FuzzCheck(reader.Open(stream, progress) && reader.FrameCount() == 1, "a written frame does not read back");
  std::vector<std::uint8_t> data;
  TRKBitmap back;
  TIOParamsVals params(nullptr);
  FuzzCheck(reader.ReadFrame(0, data, progress) && DecodeAviFrame(reader.Video(), data, back, params, progress) == 24 &&
                back.Width == Raster.Width && back.Height == Raster.Height,
            "a written frame decodes to another size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream stream = StreamOver(data, size);
  TAviReader reader;
  const TProgressRec unstopped;
  if (!reader.Open(stream, unstopped)) return 0;
  FuzzCheck(reader.Video().Format.size() >= 40, "a video stream without a bitmap header");
  FuzzCheck(AviFrameDelay(reader.Video()) >= 0, "a negative frame delay");
  const std::int32_t frames = std::min(reader.FrameCount(), 4);
  for (std::int32_t i = -1; i <= frames; ++i) {
    std::vector<std::uint8_t> frame;
    if (!reader.ReadFrame(i, frame, unstopped)) continue;
    FuzzCheck(i >= 0 && i < reader.FrameCount(), "a frame out of range was read");
    TRKBitmap raster;
    TIOParamsVals params(nullptr);
    TProgressRec progress;
    const std::int32_t bits = DecodeAviFrame(reader.Video(), frame, raster, params, progress);
    if (bits == 0) continue;
    FuzzCheck(raster.Width > 0 && raster.Height > 0, "a decoded frame without pixels");
    if (static_cast<std::int64_t>(raster.Width) * raster.Height <= (1 << 16)) WriteAndReadBack(raster);
  }
  return 0;
}
