/*
 * Creates a layer's pixel storage and passes its ownership to the view and back. Both owning
 * pointers travel together, and the public Bitmap pointer is set again at each handover so that it
 * follows the raster wherever it is owned.
 */
#include "imaging/views/single/RKLayer.h"

#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"

TRKLayer::TRKLayer(TRKBitmap* Lent) : Bitmap(Lent) {}

TRKLayer::TRKLayer(TRKBitmap* Like, TRKPixelFormat Format) {
  const TRKPixelFormat format = Format == rknull ? Like->PixelFormat : Format;
  raster_ = std::make_unique<TRKBitmap>();
  if (Like->Location == rkTBitmap && Like->FrameworkBitmap != nullptr) {
    framework_ = std::make_unique<TBitmap>();
    framework_->SetSize(1, 1);
    framework_->SetPixelFormat(format == rk1g ? pf1bit : pf24bit);
    framework_->SetSize(Like->Width, Like->Height);
    raster_->EncapsulateTBitmap(framework_.get(), true);
  } else {
    raster_->SetLocation(Like->Location);
    raster_->Allocate(Like->Width, Like->Height, format);
  }
  Bitmap = raster_.get();
}

TRKLayer::~TRKLayer() {
  raster_.reset();
  framework_.reset();
}

// Bitmap is read from Raster because raster_ is empty after the move. Raster is assigned first, so
// a raster it still held goes before the framework bitmap.
void TRKLayer::Lend(std::unique_ptr<TRKBitmap>& Raster, std::unique_ptr<TBitmap>& Framework) {
  Raster = std::move(raster_);
  Framework = std::move(framework_);
  Bitmap = Raster.get();
}

void TRKLayer::TakeBack(std::unique_ptr<TRKBitmap>& Raster, std::unique_ptr<TBitmap>& Framework) {
  raster_ = std::move(Raster);
  framework_ = std::move(Framework);
  Bitmap = raster_.get();
}
