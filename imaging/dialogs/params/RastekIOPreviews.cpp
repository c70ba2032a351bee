// The I/O components' openers of the parameters preview dialog: the dialog stands above the
// components, so the openers live beside it.

#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/base/RKMultiView.h"
#include "platform/gfx/Bitmap.h"

bool TRastekIO::RunParamsPreviewDialog(TPreviewParams Pages) {
  // A raster of the component's own is handed over through a framework bitmap.
  TBitmap copy;
  TBitmap* image = GetBitmap();
  TRKBitmap* raster = GetRKBitmap();
  if (!image && raster && raster->Width > 0 && raster->Height > 0) {
    raster->CopyToTBitmap(&copy);
    image = &copy;
  }
  if (!image || image->Width() < 1 || image->Height() < 1) return false;
  TParamsPreviewOpening opening;
  opening.Owner = this;
  opening.Params = IOParams.get();
  opening.Source = image;
  opening.Pages = Pages;
  opening.LockPreview = (PreviewsParams & ioppDefaultLockPreview) != 0;
  opening.ApplyButton = (PreviewsParams & ioppApplyButton) != 0;
  opening.Simplified = SimplifiedParamsDialogs;
  opening.Dither = DefaultDitherMethod();
  opening.Language = MsgLanguage;
  opening.Font = &PreviewFont;
  opening.BeforeShow = [this](TfIOPreviews& Form) {
    // The encoders see 24-bit or 1-bit images only; the copy is converted, the image is not.
    TBitmap* source = Form.Rastek1->GetFBitmap();
    if (source->PixelFormat() != pf24bit && source->PixelFormat() != pf1bit) {
      source->SetPixelFormat(pf24bit);
      Form.Rastek1->Update();
    }
    if (OnIOPreview) OnIOPreview(this, &Form);
  };
  return RunParamsPreview(opening);
}

bool TRastekMIO::RunParamsPreviewDialog(std::int32_t Index, TMIOPreviewParams Pages) {
  TParamsPreviewOpening opening;
  opening.Owner = this;
  opening.Params = GetParams(Index);
  opening.Source = view_ ? view_->GetFBitmap() : nullptr;
  opening.Pages = Pages;
  opening.LockPreview = (PreviewsParams & ioppDefaultLockPreview) != 0;
  opening.ApplyButton = (PreviewsParams & ioppApplyButton) != 0;
  opening.Simplified = SimplifiedParamsDialogs;
  opening.Dither = DefaultDitherMethod;
  opening.Language = MsgLanguage;
  opening.Font = &PreviewFont;
  return RunParamsPreview(opening);
}
