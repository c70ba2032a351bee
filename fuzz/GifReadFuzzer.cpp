// The GIF reader with the project's LZW decoder, and the frame insertion, on any bytes: a
// read either fails (Aborting) or fills a raster and mask of the frame's size, a
// parameters-only read never touches the raster, and a failed insertion leaves the stream
// as it was.
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/gif/GifFilter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  for (std::int32_t frame : {0, 1}) {
    for (bool paramsOnly : {true, false}) {
      TMemoryStream stream = StreamOver(data, size);
      FuzzReadTarget t;
      t.params.GIF_LZWDecompress = GIFLZWDecompress;
      t.params.GIF_ImageIndex = frame;
      std::int32_t count = 0;
      ReadGifStream(stream, t.raster, count, t.params, t.progress, paramsOnly, t.mask, false);
      if (paramsOnly) FuzzCheck(t.raster.PixelFormat == rknull, "parameters-only read touched the raster");
      FuzzCheck(count >= 0 && stream.Position() <= stream.Size(), "count or position out of range");
      t.CheckFilled();
    }
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  TMemoryStream stream = StreamOver(data, size);
  FuzzReadTarget t;
  t.raster.Allocate(3, 2, rk24RGB);
  t.params.GIF_LZWCompress = GIFLZWCompress;
  t.params.GIF_ImageIndex = 1;
  _InsertGifImStream(stream, t.raster, t.params, t.progress);
  if (t.aborting) FuzzCheck(Contents(stream) == input, "failed insertion changed the stream");
  return 0;
}
