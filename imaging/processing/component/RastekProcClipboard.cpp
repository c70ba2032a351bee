#include <algorithm>

#include "imaging/model/raster/DibCopy.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/processing/component/OperationCaption.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/geometry/Stretch.h"
#include "imaging/processing/selection/SelectionClear.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/input/Clipboard.h"

namespace {

// Puts the DIB on the clipboard, which takes it over. False, with the DIB freed, when there
// is none or the clipboard cannot be opened or take it.
bool PutDibOnClipboard(HGLOBAL Dib) {
  if (!Dib) return false;
  if (!OpenClipboard(nullptr)) {
    GlobalFree(Dib);
    return false;
  }
  EmptyClipboard();
  const bool put = SetClipboardData(CF_DIB, Dib) != nullptr;
  CloseClipboard();
  return put;
}

// The clipboard's image decoded into Raster. What another program put there is outside
// data: false, with Raster untouched, when it does not decode.
bool TakeClipboardImage(TRKBitmap& Raster) {
  if (!OpenClipboard(nullptr)) return false;
  bool taken = false;
  if (IsClipboardFormatAvailable(CF_DIB))
    if (HANDLE dib = GetClipboardData(CF_DIB)) taken = _CopyDIB2BitmapEx(dib, &Raster) != 0;
  CloseClipboard();
  return taken;
}

bool HasMaskPixels(const TRKMask* Mask) { return Mask && !Mask->IsEmpty(); }

// The DIB of the selection's rectangle; with mask pixels the mask's box, black where
// unselected.
HGLOBAL SelectionDib(TRKBitmap* Raster, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     TRKMask* Mask) {
  if (x2 <= x1 || y2 <= y1) return nullptr;
  if (!HasMaskPixels(Mask)) return _CopyBitmaptoDIBEx(Raster, x1, y1, x2, y2);
  // Unselected pixels of the box are black.
  TRKBitmap box;
  box.Allocate(Mask->X2 - Mask->X1 + 1, Mask->Y2 - Mask->Y1 + 1, Raster->PixelFormat);
  box.Fill(0);
  Mask->CopyRKBitmap(&box, Raster, true, false, false);
  return _CopyBitmaptoDIBEx(&box, 0, 0, 0, 0);
}

}  // namespace

void TRastekProc::CopyToClipboard() {
  if (!PrepareOperation({})) return;
  PutDibOnClipboard(_CopyBitmaptoDIBEx(raster_, 0, 0, 0, 0));
}

void TRastekProc::PasteFromClipboard() {
  if (!PrepareOperation({})) return;
  TRKBitmap pasted;
  if (!TakeClipboardImage(pasted)) return;
  if (AutoUndo) SaveUndoCaptioned("PastFromClipboard", rkuImage);
  raster_->Assign(&pasted);
  Update();
}

void TRastekProc::PointPasteFromClip(std::int32_t x, std::int32_t y) {
  if (!PrepareOperation({})) return;
  TRKBitmap pasted;
  if (!TakeClipboardImage(pasted)) return;
  if (AutoUndo) SaveUndoCaptioned(OperationCaption("PointPasteFromClip", {x, y}), rkuImage);
  auto* view = dynamic_cast<TRastekView*>(view_);
  if (view && view->SelectionBase == rksbClientArea) {
    x = view->XScr2Bmp(x);
    y = view->YScr2Bmp(y);
  }
  // Cut here rather than by the copy, which would move a start past the image's edge back
  // onto its last column or row; a negative start cuts the pasted image's left or top.
  const std::int32_t srcX = std::max(0, -x), srcY = std::max(0, -y);
  const std::int32_t dstX = std::max(0, x), dstY = std::max(0, y);
  const std::int64_t width = std::min<std::int64_t>(std::int64_t{pasted.Width} - srcX, std::int64_t{raster_->Width} - dstX);
  const std::int64_t height =
      std::min<std::int64_t>(std::int64_t{pasted.Height} - srcY, std::int64_t{raster_->Height} - dstY);
  if (width > 0 && height > 0)
    pasted.CopyRectTo(raster_, srcX, srcY, dstX, dstY, static_cast<std::int32_t>(width),
                      static_cast<std::int32_t>(height));
  Update();
}

void TRastekProc::SelPasteFromClipStretch() {
  if (!PrepareOperation({})) return;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, polyCount = 0;
  TPoint* poly = nullptr;
  TRKMask* mask = nullptr;
  if (!GetReSel(x1, y1, x2, y2, poly, polyCount, mask)) {
    PasteFromClipboard();
    return;
  }
  TRKBitmap pasted;
  if (!TakeClipboardImage(pasted)) return;
  if (AutoUndo) SaveUndoCaptioned("SelPasteFromClipStretch", rkuImage);
  if (x2 > x1 && y2 > y1) {
    TRKBitmap stretched;
    stretched.Allocate(x2 - x1, y2 - y1, pasted.PixelFormat);
    _RKBmpStretchEx(&pasted, &stretched);
    stretched.CopyRectTo(raster_, 0, 0, x1, y1, stretched.Width, stretched.Height);
  }
  Update();
}

void TRastekProc::SelCopyToClip() {
  if (!PrepareOperation({})) return;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, polyCount = 0;
  TPoint* poly = nullptr;
  TRKMask* mask = nullptr;
  if (!GetReSel(x1, y1, x2, y2, poly, polyCount, mask)) {
    CopyToClipboard();
    return;
  }
  PutDibOnClipboard(SelectionDib(raster_, x1, y1, x2, y2, mask));
}

void TRastekProc::SelCutToClip() {
  if (!PrepareOperation({})) return;
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, polyCount = 0;
  TPoint* poly = nullptr;
  TRKMask* mask = nullptr;
  if (!GetReSel(x1, y1, x2, y2, poly, polyCount, mask)) return;
  // The pixels are cleared only once they are safe on the clipboard.
  if (!PutDibOnClipboard(SelectionDib(raster_, x1, y1, x2, y2, mask))) return;
  if (AutoUndo) SaveUndoCaptioned("SelCutToClip", rkuImage);
  if (HasMaskPixels(mask))
    _ClearSelMaskEx(raster_, mask, GetBackground());
  else
    raster_->FillRect(x1, y1, x2 - 1, y2 - 1, GetBackground());
  Update();
}

void TRastekProc::Clear() {
  if (!PrepareOperation({})) return;
  if (AutoUndo) SaveUndoCaptioned("Clear", rkuImage);
  raster_->Fill(GetBackground());
  Update();
}

void TRastekProc::ClearSel() {
  if (!PrepareOperation({})) return;
  if (AutoUndo) SaveUndoCaptioned("ClearSel", rkuImage);
  TRKMask* mask = nullptr;
  SelectionRect(mask);
  if (HasMaskPixels(mask)) _ClearSelMaskEx(raster_, mask, GetBackground());
  Update();
}

void TRastekProc::CropSel() {
  if (!PrepareOperation({})) return;
  if (AutoUndo) SaveUndoCaptioned("CropSel", rkuImage);
  std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, polyCount = 0;
  TPoint* poly = nullptr;
  TRKMask* mask = nullptr;
  if (GetReSel(x1, y1, x2, y2, poly, polyCount, mask) && HasMaskPixels(mask)) {
    TRKBitmap box;
    box.Allocate(mask->X2 - mask->X1 + 1, mask->Y2 - mask->Y1 + 1, raster_->PixelFormat);
    box.Fill(GetBackground());
    mask->CopyRKBitmap(&box, raster_, true, false, true);
    raster_->Assign(&box);
  }
  Update();
}
