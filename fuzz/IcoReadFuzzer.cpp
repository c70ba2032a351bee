// The icon and cursor readers and their recognition: any input either fails (Aborting),
// reads nothing (an index out of range) or fills a raster and mask of the size the
// parameters report, for every image the directory lists.
#include <algorithm>
#include <cstdint>

#include "ImageFuzzSupport.h"
#include "imaging/io/formats/ico/IcoFilter.h"

namespace {

void ReadOne(const std::uint8_t* data, std::size_t size, std::int32_t index, bool cursor) {
  TMemoryStream stream = StreamOver(data, size);
  FuzzReadTarget t;
  t.params.ICO_ImageIndex = t.params.CUR_ImageIndex = index;
  if (cursor) {
    CURReadStream(stream, t.raster, t.params, false, t.progress, t.mask, false);
  } else {
    ICOReadStream(stream, t.raster, t.params, false, t.progress, t.mask, false);
  }
  t.CheckFilled();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream stream = StreamOver(data, size);
  ICOTryStream(stream);
  CURTryStream(stream);
  FuzzCheck(stream.Position() == 0, "recognition moved the stream");
  const std::int32_t count = std::min(_EnumICOImStream(stream), 4);
  for (std::int32_t i = 0; i < std::max(count, 1); ++i) {
    ReadOne(data, size, i, false);
    ReadOne(data, size, i, true);
  }
  return 0;
}
