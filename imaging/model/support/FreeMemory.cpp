/*
 * Sends every reading of free memory through one replaceable function, which starts as the system
 * query.
 */
#include "imaging/model/support/FreeMemory.h"

#include <utility>

#include "platform/rtl/memory/MemoryStatus.h"

namespace {

std::int32_t SystemFreeMemory() {
  MEMORYSTATUS status{};
  status.dwLength = sizeof(status);
  GlobalMemoryStatus(&status);
  return static_cast<std::int32_t>(status.dwAvailPhys);
}

TRKFreeMemoryQuery& CurrentQuery() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static TRKFreeMemoryQuery query = SystemFreeMemory;
  return query;
}

}  // namespace

std::int32_t RKGetFreeMemory() { return CurrentQuery()(); }

TRKFreeMemoryQuery RKSetFreeMemoryQuery(TRKFreeMemoryQuery query) {
  // The moved-from function must be assigned again before anyone calls it.
  TRKFreeMemoryQuery previous = std::move(CurrentQuery());
  CurrentQuery() = query ? std::move(query) : TRKFreeMemoryQuery(SystemFreeMemory);
  return previous;
}
