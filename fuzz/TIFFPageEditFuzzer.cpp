// The page editor on any bytes: it never crashes, never reads outside the stream, leaves a
// refused stream as it was, and what it writes is a TIFF in the source's byte order.
#include <cstdint>

#include "FuzzSupport.h"
#include "imaging/io/formats/tiff/TIFFPageEdit.h"

namespace {

void CheckWritten(TMemoryStream& dest, const std::uint8_t* data) {
  if (dest.Size() == 0) return;
  const std::string out = Contents(dest);
  FuzzCheck(out.size() >= 8 && out[0] == static_cast<char>(data[0]) && out[1] == static_cast<char>(data[1]),
            "written file keeps the header");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::int32_t groups[][2] = {{0, 0}, {0, 2}, {1, 1}};
  for (const auto& group : groups) {
    TMemoryStream stream = StreamOver(data, size);
    const std::int32_t kept = _DeleteTIFFImStreamGroup(stream, group, 2);
    FuzzCheck(kept >= 0, "negative page count");
    // No page kept: every page deleted (a bare header left) or the edit refused.
    FuzzCheck(kept > 0 || stream.Size() == 8 || Contents(stream) == input, "refused delete kept the stream");
  }
  for (std::int32_t page : {0, 1}) {
    TMemoryStream stream = StreamOver(data, size);
    TMemoryStream dest;
    _ExtractTIFFImStream(stream, page, dest);
    CheckWritten(dest, data);
  }
  TMemoryStream target = StreamOver(data, size);
  TMemoryStream pages = StreamOver(data, size);
  TMemoryStream dest;
  _InsertTIFFImStream(target, pages, 1, dest);
  CheckWritten(dest, data);
  return 0;
}
