// The IIM buffer reader: any input loads some datasets without reading outside the
// buffer, and what loaded survives a save and a second load unchanged (less the record
// version dataset, which is never written from the list).
#include "FuzzSupport.h"
#include "imaging/model/metadata/RKIPTCInfoList.h"

namespace {
bool SameDatasets(const TRKIPTCInfoList& a, const TRKIPTCInfoList& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (std::int32_t i = 0; i < a.GetCount(); ++i) {
    if (a.GetRecordNumber(i) != b.GetRecordNumber(i) || a.GetDataSet(i) != b.GetDataSet(i) ||
        a.GetStrings(i) != b.GetStrings(i)) {
      return false;
    }
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 24)) return 0;
  // A copy of exactly the input's size lets the address sanitizer see any overread.
  const std::vector<std::uint8_t> buffer(data, data + size);
  TRKIPTCInfoList list;
  list.LoadFromStandardBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()));
  FuzzCheck(!list.UserChanged, "load left UserChanged set");
  for (std::int32_t i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetRecordNumber(i) == 2 && list.GetDataSet(i) == 0) list.DeleteItem(i);
  }
  for (bool photoshop : {false, true}) {
    const std::vector<std::uint8_t> saved = list.SaveToStandardBuffer(photoshop);
    FuzzCheck(saved.size() % 2 == 0, "saved buffer has an odd length");
    TRKIPTCInfoList reloaded;
    reloaded.LoadFromStandardBuffer(saved.data(), static_cast<std::int32_t>(saved.size()));
    // The record version the bare form starts with; an empty list saves no bytes at all.
    if (!photoshop && list.GetCount() > 0) reloaded.DeleteItem(0);
    FuzzCheck(SameDatasets(list, reloaded), "datasets changed through save and load");
  }
  return 0;
}
