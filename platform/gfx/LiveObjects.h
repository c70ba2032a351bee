#pragma once
// The addresses of the objects a set of handles points at, so that a handle whose object
// was freed already is refused before it is followed. An address freed and then taken by
// a new object names that object, as a reused handle value does.

#include <mutex>
#include <unordered_set>

class TLiveObjects {
 public:
  void Add(const void* object);
  void Remove(const void* object);
  bool Contains(const void* object) const;

 private:
  mutable std::mutex mutex_;
  std::unordered_set<const void*> objects_;
};

// The GDI objects (bitmaps, palettes) and the device contexts alive now. Never destroyed,
// so that objects freed during program exit can still leave them.
TLiveObjects& LiveGdiObjects();
TLiveObjects& LiveDeviceContexts();
