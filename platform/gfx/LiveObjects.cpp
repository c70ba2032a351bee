#include "platform/gfx/LiveObjects.h"

void* TGdiHandles::Add(handles::HandleObject* object) {
  // The table shares no ownership: the object's own lifetime decides when it leaves.
  return table_.Add(std::shared_ptr<handles::HandleObject>(std::shared_ptr<void>(), object));
}

void TGdiHandles::Remove(const void* handle) { table_.Remove(handle); }

TGdiHandles& GdiHandles() {
  static auto* handles = new TGdiHandles;
  return *handles;
}
