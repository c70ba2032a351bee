// The JPEG marker list's stream reader: a failed load changes nothing; a successful one
// saves back to exactly the bytes it read (the version byte aside).
#include "FuzzSupport.h"
#include "imaging/model/metadata/RKMarkerList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return 0;
  TMemoryStream input = StreamOver(data, size);
  TRKMarkerList list;
  list.AddMarker(0xFE, "seed", 4);
  TMemoryStream before;
  list.SaveToStream(before);
  try {
    list.LoadFromStream(input);
  } catch (const EReadError&) {
    TMemoryStream after;
    list.SaveToStream(after);
    FuzzCheck(Contents(after) == Contents(before), "failed load changed the list");
    FuzzCheck(input.Position() == 0, "failed load moved the stream");
    return 0;
  }
  TMemoryStream saved;
  list.SaveToStream(saved);
  const std::string read(reinterpret_cast<const char*>(data), static_cast<std::size_t>(input.Position()));
  FuzzCheck(Contents(saved).substr(1) == read.substr(1), "save differs from the bytes loaded");
  return 0;
}
