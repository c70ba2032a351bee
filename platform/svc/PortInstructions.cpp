/*
 * Carries out single port accesses without a driver or handle. Each one passes through Usable,
 * which selects and acquires the backend anew, so a changed setting applies from the next access;
 * failures reach the caller only as all ones or a dropped write.
 */
#include "platform/svc/PortInstructions.h"

#include "platform/rtl/core/WinError.h"
#include "platform/svc/PortBackend.h"

using svc_detail::PortBackend;

namespace {

constexpr DWORD kUndrivenBus = 0xFFFFFFFFu;

// The backend when the process may use it and the access stays inside the port space.
PortBackend* Usable(WORD port, unsigned width) {
  DWORD error = ERROR_SUCCESS;
  PortBackend* backend = svc_detail::SelectedPortBackend(error);
  // The sum is computed wider than WORD, so port 0xFFFF with width 2 gives 0x10001 and is refused
  // instead of wrapping to port 0.
  if (backend == nullptr || port + width > svc_detail::kPortSpaceSize || backend->Acquire() != ERROR_SUCCESS) {
    return nullptr;
  }
  return backend;
}

DWORD In(WORD port, unsigned width) {
  PortBackend* backend = Usable(port, width);
  return backend != nullptr ? backend->In(port, width) : kUndrivenBus;
}

void Out(WORD port, unsigned width, DWORD value) {
  if (PortBackend* backend = Usable(port, width)) backend->Out(port, width, value);
}

}  // namespace

BYTE PortInByte(WORD port) { return static_cast<BYTE>(In(port, sizeof(BYTE))); }
WORD PortInWord(WORD port) { return static_cast<WORD>(In(port, sizeof(WORD))); }
DWORD PortInDword(WORD port) { return In(port, sizeof(DWORD)); }
void PortOutByte(WORD port, BYTE value) { Out(port, sizeof(BYTE), value); }
void PortOutWord(WORD port, WORD value) { Out(port, sizeof(WORD), value); }
void PortOutDword(WORD port, DWORD value) { Out(port, sizeof(DWORD), value); }
