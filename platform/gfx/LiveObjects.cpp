#include "platform/gfx/LiveObjects.h"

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

TLiveObjects& LiveGdiObjects() {
  static auto* objects = new TLiveObjects;
  return *objects;
}

TLiveObjects& LiveDeviceContexts() {
  static auto* contexts = new TLiveObjects;
  return *contexts;
}
