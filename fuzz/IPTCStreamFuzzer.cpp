// The IPTC list's stream reader: a failed load changes nothing; a successful one saves
// back to exactly the bytes it read (the version aside).
#include "FuzzSupport.h"
#include "imaging/model/metadata/RKIPTCInfoList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return 0;
  constexpr std::size_t kVersionBytes = 4;
  TMemoryStream input = StreamOver(data, size);
  TRKIPTCInfoList list;
  list.AddStringItem(2, 120, "seed");
  list.UserChanged = false;
  try {
    list.LoadFromStream(input);
  } catch (const EReadError&) {
    FuzzCheck(list.GetCount() == 1 && list.GetStrings(0) == "seed" && !list.UserChanged,
              "failed load changed the list");
    FuzzCheck(input.Position() == 0, "failed load moved the stream");
    return 0;
  }
  TMemoryStream saved;
  list.SaveToStream(saved);
  const std::string read(reinterpret_cast<const char*>(data), static_cast<std::size_t>(input.Position()));
  FuzzCheck(Contents(saved).substr(kVersionBytes) == read.substr(kVersionBytes), "save differs from the bytes loaded");
  return 0;
}
