#pragma once
// Which GDI objects and device contexts are alive now.
//
// GDI objects (bitmaps, palettes) have handles from a handle table of their own kind, so a
// handle whose object was deleted is refused even when a new object has taken its place.
// Device contexts are still named by their addresses; an address freed and then taken by a
// new context names that context, as a reused handle value would.

#include <memory>
#include <mutex>
#include <unordered_set>

#include "platform/rtl/HandleTable.h"

// The handle table of GDI objects. It does not own them: an object enters it when made and
// leaves it when destroyed. Never destroyed, so that objects freed during program exit can
// still leave it.
class TGdiHandles {
 public:
  void* Add(handles::HandleObject* object);
  void Remove(const void* handle);
  // The live object behind a handle if it is of type T; null otherwise.
  template <typename T>
  T* Get(const void* handle) const {
    return table_.Get<T>(handle).get();
  }

 private:
  static constexpr unsigned kGdiObjectsKind = 4;
  handles::HandleTable table_{kGdiObjectsKind};
};

TGdiHandles& GdiHandles();

class TLiveObjects {
 public:
  void Add(const void* object);
  void Remove(const void* object);
  bool Contains(const void* object) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const void*> objects_;
};

// The device contexts alive now; never destroyed, as above.
TLiveObjects& LiveDeviceContexts();
