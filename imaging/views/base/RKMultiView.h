#pragma once
// What the multi-image I/O component needs of a view that holds many images: the list and
// its announced changes, the pictures and a few attributes of each image. The multi-image
// view implements it; the component sits below the views and reaches the view only here.

#include <cstdint>

#include "imaging/views/base/RKView.h"

class TRKBaseBitmap;
class TRKBitmap;

// What the observer being called was called for (GetLastOp).
enum : std::int32_t { rkmoNone = 0, rkmoInsert = 1, rkmoDelete = 2, rkmoMove = 3 };

class TRKMultiView : public TRKView {
 public:
  using TRKView::TRKView;

  virtual std::int32_t GetImageCount() const = 0;
  // The list change being announced: an image inserted or deleted at GetLastOpIdx, or moved
  // from GetLastOpIdx to GetLastOpTarget.
  virtual std::int32_t GetLastOp() const = 0;
  virtual std::int32_t GetLastOpIdx() const = 0;
  virtual std::int32_t GetLastOpTarget() const = 0;
  virtual void InsertImageEx(std::int32_t Index) = 0;
  virtual bool DeleteImage(std::int32_t Index) = 0;
  virtual std::int32_t SelectedImage() const = 0;
  virtual void SetSelectedItem(std::int32_t Index) = 0;

  virtual void SetRKBitmapEx(std::int32_t Index, TRKBaseBitmap* Bitmap) = 0;
  // The picture as stored, loaded first when needed; Bitmap is left alone when there is none.
  virtual void CopyToRKBitmap(std::int32_t Index, TRKBitmap* Bitmap) = 0;
  virtual bool HasPicture(std::int32_t Index) const = 0;
  virtual void PrepareSpaceFor(std::int32_t Width, std::int32_t Height, std::int32_t BitCount,
                               std::int32_t Count) = 0;
  virtual void SetImageBackground(std::int32_t Index, TColor Color) = 0;
  virtual void SetImageDelayTime(std::int32_t Index, std::int32_t Value) = 0;
  virtual std::int32_t GetImageDelayTime(std::int32_t Index) const = 0;
};
