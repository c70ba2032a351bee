/*
 * Stands in front of the SANE library's page start and read calls and passes them on, counting the
 * bytes given so that a page can be ended early. The limit and the count are globals shared by all
 * devices of the process.
 */
#include "tests/imaging/io/scan/SanePageCut.h"

#include <dlfcn.h>
#include <sane/sane.h>

#include <algorithm>

namespace {

std::int64_t gCut = -1;
std::int64_t gRead = 0;

template <typename Function>
Function Next(const char* Name) {
  // RTLD_NEXT looks past this program's own definition; a direct call would call itself for ever.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, Name));
}

}  // namespace

void CutPagesAfter(std::int64_t Bytes) { gCut = Bytes; }

extern "C" SANE_Status sane_start(SANE_Handle Device) {
  static const auto real = Next<SANE_Status (*)(SANE_Handle)>("sane_start");
  // The count is per page, so each new page gets the full limit again.
  gRead = 0;
  return real(Device);
}

extern "C" SANE_Status sane_read(SANE_Handle Device, SANE_Byte* Data, SANE_Int MaxLength, SANE_Int* Length) {
  static const auto real = Next<SANE_Status (*)(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int*)>("sane_read");
  if (gCut < 0) return real(Device, Data, MaxLength, Length);
  *Length = 0;
  if (gRead >= gCut) return SANE_STATUS_EOF;
  // Shortens the last read to end exactly at the cut: with 1170 set and 1000 read, at most 170 are
  // asked for.
  const auto wanted = static_cast<SANE_Int>(std::min<std::int64_t>(MaxLength, gCut - gRead));
  const SANE_Status status = real(Device, Data, wanted, Length);
  if (status == SANE_STATUS_GOOD) gRead += *Length;
  return status;
}
