// The single-image view's image: clearing, copying in, and where its pixels are kept.
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/Bitmap.h"

void TRastekView::Clear() {
  raster_->Fill(static_cast<std::int32_t>(ColorToRGB(Background)));
  RemoveAlphaChannel(false);
  Update();
}

void TRastekView::Blank() {
  raster_->Allocate(1, 1, raster_->PixelFormat == rknull ? rk24RGB : raster_->PixelFormat);
  Clear();
}

bool TRastekView::GetIsEmpty() { return raster_->Width <= 1 && raster_->Height <= 1; }

void TRastekView::SetLegacyBitmap(bool Value) {
  if (Value == legacyBitmap_) return;
  if (!Value) {
    // The raster takes the framework bitmap as its own and frees it on the move.
    if (raster_->FrameworkBitmap == frameworkBitmap_.get()) {
      raster_->Encapsulated = false;
      static_cast<void>(frameworkBitmap_.release());
    }
    raster_->SetLocation(rkFile);
  } else {
    raster_->SetLocation(rkTBitmap);
    if (raster_->FrameworkBitmap != nullptr && !raster_->Encapsulated) {
      raster_->Encapsulated = true;
      frameworkBitmap_.reset(raster_->FrameworkBitmap);
    }
  }
  legacyBitmap_ = Value;
  CallBitmapChangeEvents();
  Update();
}

void TRastekView::Assign(TObject* Source) {
  if (Source == nullptr) {
    Clear();
  } else if (auto* view = dynamic_cast<TRastekView*>(Source)) {
    raster_->Assign(view->GetRKBitmap());
    Background = view->Background;
    SetColor(Background);
    SetDPI(view->DPIX, view->DPIY);
    Update();
    ImageChange();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    raster_->CopyFromTBitmap(bitmap);
    if (raster_->PixelFormat != rk1g && raster_->PixelFormat != rk24RGB) raster_->SetPixelFormat(rk24RGB);
    Update();
    ImageChange();
  }
}
