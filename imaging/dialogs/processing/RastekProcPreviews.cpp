// The processing component's opener of its preview dialog: the dialog stands above the
// component, so the opener lives beside it.

#include <algorithm>
#include <memory>

#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/processing/component/RastekProc.h"

bool TRastekProc::DoPreviews(TPreviewEffects Effects) {
  RewrapAttachedBitmap();
  if (!raster_ || raster_->PixelFormat != rk24RGB || (raster_->Width <= 1 && raster_->Height <= 1)) return false;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, polyCount = 0;
  TPoint* poly = nullptr;
  TRKMask* mask = nullptr;
  const bool selected = GetReSel(x1, y1, x2, y2, poly, polyCount, mask);
  const std::int32_t w = x2 - x1, h = y2 - y1;
  if (w <= 0 || h <= 0) return false;

  auto form = std::make_unique<TfPreviews>(this);
  form->DefaultLockPreview = (PreviewsParams & prppDefaultLockPreview) != 0;
  form->SetLanguage(MsgLanguage);
  form->SetFont(PreviewFont.Name.c_str(), PreviewFont.Size, PreviewFont.Style);
  form->OnProgress = OnProgress;
  form->Proc = this;
  form->Rastek1->SetBackGround(GetBackground());
  form->Rastek2->SetBackGround(GetBackground());
  form->FilterFolder = FilterDirectory;
  TRKBitmap* source = form->Rastek1->GetRKBitmap();
  source->Allocate(w, h, rk24RGB);
  raster_->CopyRectTo(source, x1, y1, 0, 0, w, h);
  form->Rastek1->Update();
  form->Effects = Effects;
  form->InitialPage = nullptr;
  form->DoCreate();
  if (OnPreview) OnPreview(this, form.get());
  const bool ok = form->ShowModal() == mrOk;
  if (ok) {
    if (AutoUndo) SaveUndoCaptioned("Previews", rkuImage);
    TRKBitmap* result = form->Rastek1->GetRKBitmap();
    const bool whole = x1 == 0 && y1 == 0 && w == raster_->Width && h == raster_->Height;
    const bool sameSize = result->Width == w && result->Height == h;
    if (whole) {
      raster_->AssignImage(result);
    } else if (selected && mask && !mask->IsEmpty() && sameSize) {
      mask->CopyRKBitmap(raster_, result, false, true, false);
    } else {
      // A result of another size (a rotation) no longer matches the mask's pixels: it goes
      // whole to the selection's corner, and the image grows where it would not hold it.
      const std::int32_t newWidth = std::max(raster_->Width, x1 + result->Width);
      const std::int32_t newHeight = std::max(raster_->Height, y1 + result->Height);
      if (newWidth != raster_->Width || newHeight != raster_->Height) {
        raster_->Resize(newWidth, newHeight, static_cast<std::int32_t>(GetBackground()), 255, rkhLeft, rkvTop);
      }
      result->CopyRectTo(raster_, 0, 0, x1, y1, result->Width, result->Height);
    }
    Update();
  }
  form->BeforeDestruction();
  return ok;
}
