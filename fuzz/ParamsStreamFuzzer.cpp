// The image parameter record's stream reader: a failed load changes neither the record nor
// the stream's position; a successful one gives a record whose own stream form loads back
// to the same record.
#include "FuzzSupport.h"
#include "imaging/io/metadata/IOParamsVals.h"

namespace {
std::string Saved(const TIOParamsVals& params) {
  TMemoryStream stream;
  params.SaveToStream(stream);
  return Contents(stream);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return 0;
  TMemoryStream input = StreamOver(data, size);
  TIOParamsVals params(nullptr);
  params.FileName = "seed";
  params.JPEG_MarkerList.AddMarker(0xFE, "seed", 4);
  const std::string before = Saved(params);
  try {
    params.LoadFromStream(input);
  } catch (const EReadError&) {
    FuzzCheck(Saved(params) == before, "failed load changed the record");
    FuzzCheck(input.Position() == 0, "failed load moved the stream");
    return 0;
  }
  const std::string saved = Saved(params);
  TMemoryStream again = StreamOver(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
  TIOParamsVals copy(nullptr);
  copy.LoadFromStream(again);
  FuzzCheck(again.Position() == static_cast<std::int32_t>(saved.size()), "saved form not read to its end");
  FuzzCheck(Saved(copy) == saved, "saved form loads back to another record");
  return 0;
}
