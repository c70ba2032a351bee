#pragma once
// What a parameter record reads of the I/O component that owns it when it takes its
// defaults: the image's size from the component's framework bitmap and the resolution of
// the view the component is attached to.

#include <cstdint>

class TBitmap;

class TIOParamsOwner {
 public:
  virtual ~TIOParamsOwner() = default;
  // The image as a framework bitmap; nullptr when it is not kept in one.
  virtual TBitmap* GetBitmap() = 0;
  // The attached view's DPIX and DPIY; false when no view is attached.
  virtual bool GetAttachedViewDpi(std::int32_t& DpiX, std::int32_t& DpiY) = 0;
};
