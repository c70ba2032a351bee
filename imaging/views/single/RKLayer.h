#pragma once
// One layer of the single-image view: a raster with a visibility flag and an opacity. The
// current layer lends its raster (and the framework bitmap the raster wraps) to the view,
// which works on it as its own until another layer becomes current.

#include <cstdint>
#include <memory>

#include "imaging/model/raster/PixelFormat.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TRKBitmap;

class TRKLayer : public TObject {
 public:
  // A layer that owns nothing yet: its raster is the view's (the view's first layer).
  explicit TRKLayer(TRKBitmap* Lent);
  // A new raster of Like's size and storage; of Like's pixel format, or of Format when it
  // is not rknull. A raster over a framework bitmap gets a framework bitmap of its own.
  TRKLayer(TRKBitmap* Like, TRKPixelFormat Format);
  ~TRKLayer() override;
  TRKLayer(const TRKLayer&) = delete;
  TRKLayer& operator=(const TRKLayer&) = delete;

  // Hands the raster and its framework bitmap to the view; Bitmap keeps pointing at it.
  void Lend(std::unique_ptr<TRKBitmap>& Raster, std::unique_ptr<TBitmap>& Framework);
  // Takes the view's raster (and framework bitmap) back as the layer's own.
  void TakeBack(std::unique_ptr<TRKBitmap>& Raster, std::unique_ptr<TBitmap>& Framework);

  TRKBitmap* Bitmap = nullptr;
  bool Visible = true;
  // Opacity 0..255 (255 opaque), used when drawing and merging.
  std::int32_t Transparency = 255;

 private:
  // The raster wraps the framework bitmap and goes first.
  std::unique_ptr<TBitmap> framework_;
  std::unique_ptr<TRKBitmap> raster_;
};
