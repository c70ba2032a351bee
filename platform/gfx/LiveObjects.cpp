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

void TLiveObjects::Add(const void* object) {
  const std::lock_guard lock(mutex_);
  objects_.insert(object);
}

void TLiveObjects::Remove(const void* object) {
  const std::lock_guard lock(mutex_);
  objects_.erase(object);
}

bool TLiveObjects::Contains(const void* object) const {
  const std::lock_guard lock(mutex_);
  return objects_.contains(object);
}

TLiveObjects& LiveDeviceContexts() {
  static auto* contexts = new TLiveObjects;
  return *contexts;
}
