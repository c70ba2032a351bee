#pragma once
// The handles of the GDI objects (bitmaps, palettes) and device contexts alive now: a handle
// table of their own kind, so a handle whose object was deleted is refused even when a new
// object has taken its place.

#include <memory>

#include "platform/rtl/core/HandleTable.h"

// The table does not own its objects: each enters it when made and leaves it when destroyed.
// Never destroyed, so that objects freed during program exit can still leave it.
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
  handles::HandleTable table_{handles::kGdiObjects};
};

TGdiHandles& GdiHandles();
