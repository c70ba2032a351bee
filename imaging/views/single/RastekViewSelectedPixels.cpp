// The pixels under the single-image view's selection: copied out, given a colour or an
// alpha value, and polygon areas copied in and out of the framework bitmap.
#include <algorithm>

#include "imaging/model/raster/BitmapCopy.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/selection/PolygonCopy.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/controls/ExtCtrls.h"

// While one of these drags runs, the mask may lag behind the outline, so it is drawn anew from it.
// The copy methods call this before they test or measure the mask, or they would take the area
// from before the drag. With no such drag the mask is kept, as it may hold a selection that has no
// outline.
void TRastekView::RebuildMaskAfterGesture() {
  if (ResizeGrip < 0 && MoveGrip < 0 && !RectangleDrag) return;
  SelectionMask.Empty();
  EndSelect();
}

void TRastekView::CopySelectionToBitmap(TBitmap* Dest) {
  RebuildMaskAfterGesture();
  TBitmap* source = GetFBitmap();
  if (Dest == nullptr || source == nullptr || SelectionMask.IsEmpty()) return;
  // Only these two raster formats have a counterpart below; for others Dest is left untouched.
  if (raster_->PixelFormat != rk1g && raster_->PixelFormat != rk24RGB) return;
  Dest->SetPixelFormat(raster_->PixelFormat == rk1g ? pf1bit : pf24bit);
  // The mask's box includes its last column and row, hence the added 1: columns 3 to 10 make a
  // width of 8.
  Dest->SetSize(SelectionMask.X2 - SelectionMask.X1 + 1, SelectionMask.Y2 - SelectionMask.Y1 + 1);
  SelectionMask.CopyBitmap(Dest, source, true, false);
}

// Takes any pixel format, since the target is allocated in the raster's own.
void TRastekView::CopySelectionToRKBitmap(TRKBitmap* Dest) {
  RebuildMaskAfterGesture();
  if (Dest == nullptr || SelectionMask.IsEmpty()) return;
  Dest->Allocate(SelectionMask.X2 - SelectionMask.X1 + 1, SelectionMask.Y2 - SelectionMask.Y1 + 1, raster_->PixelFormat);
  SelectionMask.CopyRKBitmap(Dest, raster_.get(), true, false, false);
}

// Without a selection the whole picture is handed over. The kind of target is found at run time,
// and a null or any other object is ignored.
void TRastekView::AssignSelTo(TObject* Dest) {
  const auto copyInto = [this](TBitmap* bitmap) {
    if (SelectionMask.IsEmpty()) {
      if (TBitmap* source = GetFBitmap()) RKCopyBitmap(source, bitmap);
    } else {
      CopySelectionToBitmap(bitmap);
    }
  };
  if (auto* view = dynamic_cast<TRastekView*>(Dest)) {
    TBitmap picture;
    copyInto(&picture);
    // When nothing could be copied the target view keeps its picture, but it still takes over the
    // background and the resolution.
    if (!picture.Empty()) view->GetRKBitmap()->CopyFromTBitmap(&picture);
    view->Background = Background;
    view->SetDPI(DPIX, DPIY);
    view->Update();
    view->ImageChange();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
    copyInto(bitmap);
    bitmap->SetModified(true);
  } else if (auto* image = dynamic_cast<TImage*>(Dest)) {
    copyInto(image->Picture()->Bitmap());
    image->Picture()->Bitmap()->SetModified(true);
  }
}

// Without a selection the value goes to the whole channel. Values outside 0 to 255 are brought to
// the nearer end, 300 becoming 255.
void TRastekView::SetSelectedAreaAlpha(std::int32_t Alpha) {
  TRKBitmap* alpha = raster_->GetAlphaChannel();
  const auto value = static_cast<std::uint8_t>(std::clamp(Alpha, 0, 255));
  if (SelectionMask.IsEmpty()) {
    alpha->Fill(value);
  } else {
    for (std::int32_t y = SelectionMask.Y1; y <= SelectionMask.Y2; ++y) {
      for (std::int32_t x = SelectionMask.X1; x <= SelectionMask.X2; ++x) {
        // The box is only the mask's bounds; inside it, pixels of a free shape still have to be
        // tested one by one.
        if (SelectionMask.IsPointInside(x, y)) alpha->SetPixels_rk8(x, y, value);
      }
    }
  }
  alpha->Full = false;
  Update();
}

// Unlike SetSelectedAreaAlpha, this changes nothing when no pixels are selected.
void TRastekView::SetSelectedPixelsColor(TRGB Color) {
  if (raster_->PixelFormat != rk24RGB || SelectionMask.IsEmpty()) return;
  for (std::int32_t y = SelectionMask.Y1; y <= SelectionMask.Y2; ++y) {
    for (std::int32_t x = SelectionMask.X1; x <= SelectionMask.X2; ++x) {
      if (SelectionMask.IsPointInside(x, y)) raster_->SetPixels_rk24RGB(x, y, Color);
    }
  }
  Update();
}

// Works on the whole image by alpha value and takes no account of the selection. Both limits are
// included, so Min equal to Max picks one value, and Min above Max picks none.
void TRastekView::SetAlphaRangePixelsColor(std::int32_t Min, std::int32_t Max, TRGB Color) {
  if (!raster_->GetHasAlphaChannel() || raster_->PixelFormat != rk24RGB) return;
  TRKBitmap* alpha = raster_->GetAlphaChannel();
  for (std::int32_t y = 0; y < raster_->Height; ++y) {
    for (std::int32_t x = 0; x < raster_->Width; ++x) {
      const std::int32_t a = alpha->GetPixels_rk8(x, y);
      if (a >= Min && a <= Max) raster_->SetPixels_rk24RGB(x, y, Color);
    }
  }
  Update();
}

void TRastekView::CopyFromPolygon(TBitmap* Source, const TPoint* Polygon, std::int32_t Count, const TPoint& Position) {
  TBitmap* target = GetFBitmap();
  if (Source == nullptr || target == nullptr) return;
  _CopyPolygonToPoint(Source, Polygon, Count, target, Position);
  // The bitmap may have grown: the raster reads its size and rows anew.
  raster_->EncapsulateTBitmap(target, false);
  // Runs after the raster has been set up again, so that the layout starts from the new size.
  Update();
}

// The counterpart of CopyFromPolygon. Only Dest is written, so the view needs no update.
void TRastekView::CopyToPolygon(TBitmap* Dest, const TPoint* Polygon, std::int32_t Count, const TPoint& Position) {
  TBitmap* source = GetFBitmap();
  if (Dest == nullptr || source == nullptr) return;
  _CopyPointToPolygon(source, Polygon, Count, Dest, Position);
}
