// The single-image view's painting: the back buffer rendered from the background, the
// image, the selection fill and the grid, and copied to the control.
#include <algorithm>
#include <cstring>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RastekView.h"

namespace {

// The grid shows from this zoom on, where a pixel is wide enough to leave room for it.
constexpr double kGridZoom = 400;

// Every byte of the 24-bit pixels from x1 to x2 - 1 of a row, inverted as a NOT pen does.
void InvertSpan(TBitmap& bitmap, std::int32_t y, std::int32_t x1, std::int32_t x2) {
  if (y < 0 || y >= bitmap.Height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, bitmap.Width());
  auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
  for (std::int32_t i = x1 * 3; i < x2 * 3; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
}

void InvertColumn(TBitmap& bitmap, std::int32_t x, std::int32_t y1, std::int32_t y2) {
  if (x < 0 || x >= bitmap.Width()) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, bitmap.Height());
  for (std::int32_t y = y1; y < y2; ++y) {
    std::uint8_t* p = static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + static_cast<std::ptrdiff_t>(x) * 3;
    for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(~p[k]);
  }
}

}  // namespace

void TRastekView::MarkForRepaint() {
  backDirty_ = true;
  fullRepaint_ = true;
}

void TRastekView::Paint() {
  const std::int32_t clientWidth = GetClientWidth();
  const std::int32_t clientHeight = GetClientHeight();
  if (!HasParentWindow() || clientWidth == 0 || clientHeight == 0) return;
  if (PaintLock == 0) {
    TRect rect = fullRepaint_ ? Rect(0, 0, clientWidth, clientHeight) : TCustomControl::UpdateRect();
    if (rect.Right == 0 || rect.Bottom == 0) {
      rect.Right = clientWidth;
      rect.Bottom = clientHeight;
    }
    PaintRect(rect);
  }
  fullRepaint_ = false;
  if (!movingRectangle_) AniPolyFunc(this, false);
  if (OnPaint) OnPaint(this);
}

void TRastekView::PaintRect(const TRect& Rect) {
  if (!HasParentWindow()) return;
  const std::int32_t clientWidth = GetClientWidth();
  const std::int32_t clientHeight = GetClientHeight();
  if (backBuffer_.Width() != clientWidth || backBuffer_.Height() != clientHeight) {
    backBuffer_.SetSize(clientWidth, clientHeight);
    backRows_.clear();
    for (std::int32_t r = 0; r < clientHeight; ++r) backRows_.push_back(static_cast<std::uint8_t*>(backBuffer_.ScanLine(r)));
    backDirty_ = true;
  }
  if (backDirty_) {
    // The selection fill inverts what lies under it: rendered over a part only, it would
    // invert the rest of the buffer a second time.
    const bool wholeOnly = HasSelection && (selectionOptions_ & (rksoFilled | rksoMarkOuter)) != 0;
    const TRect inclusive{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1};
    PaintToEx(&backBuffer_, &backRows_, wholeOnly ? nullptr : &inclusive);
    backDirty_ = false;
  }
  CopyToControl(Rect);
}

void TRastekView::CopyToControl(const TRect& Rect) {
  const TDibSurface surface = Canvas()->Surface();
  if (!surface.Valid() || surface.BitCount != 32) return;
  const std::int32_t left = std::max(Rect.Left, 0);
  const std::int32_t top = std::max(Rect.Top, 0);
  const std::int32_t right = std::min({Rect.Right, surface.Width, backBuffer_.Width()});
  const std::int32_t bottom = std::min({Rect.Bottom, surface.Height, backBuffer_.Height()});
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::uint8_t* in = backRows_[static_cast<std::size_t>(y)] + static_cast<std::ptrdiff_t>(left) * 3;
    auto* out = reinterpret_cast<std::uint32_t*>(surface.Row(y)) + left;
    for (std::int32_t x = left; x < right; ++x, in += 3) *out++ = in[0] | (in[1] << 8) | (in[2] << 16) | 0xFF000000u;
  }
}

void TRastekView::VisibleLookups(TRenderLookup& Columns, TRenderLookup& Rows) const {
  const auto fill = [](TRenderLookup& lookup, const TRKAxisTables& tables, const Windows& window, std::int32_t offset,
                       std::int32_t length) {
    lookup.First = offset;
    lookup.Entries.resize(static_cast<std::size_t>(std::max(length, 0)));
    const std::size_t last = tables.ScrToBmp.size() - 1;
    for (std::int32_t i = 0; i < length; ++i)
      lookup.Entries[static_cast<std::size_t>(i)] = tables.ScrToBmp[std::min(static_cast<std::size_t>(window.scrToBmp + i), last)];
  };
  if (tablesX_.Empty() || tablesY_.Empty()) return;
  fill(Columns, tablesX_, windowX_, OffsetX, PaintWidth);
  fill(Rows, tablesY_, windowY_, OffsetY, PaintHeight);
}

void TRastekView::PaintToEx(TBitmap* Bitmap, TRenderRowPointers* RowTable, const TRect* UpdRect) {
  if (Bitmap == nullptr) return;
  CalcPaintCoef();
  if (raster_->Width == 0 || raster_->Height == 0) return;
  TRKBitmap* alpha = raster_->GetHasAlphaChannel() ? raster_->GetAlphaChannel() : nullptr;
  if (alpha && (alpha->Width != raster_->Width || alpha->Height != raster_->Height)) return;
  if (PaintWidth != 0 && PaintHeight != 0) {
    const bool coversBitmap = OffsetX <= 0 && OffsetY <= 0 && Bitmap->Width() <= PaintWidth && Bitmap->Height() <= PaintHeight;
    const bool opaque = !enableAlphaChannel_ || !alpha || alpha->Full;
    if (!(coversBitmap && opaque)) RenderBackground(*Bitmap, UpdRect);
    TRenderLookup columns, rows;
    VisibleLookups(columns, rows);
    TRenderRowPointers ownRows;
    RenderToTBitmap(raster_.get(), Bitmap, RowTable ? *RowTable : ownRows, columns, rows, UpdRect, OffsetX, OffsetY,
                    PaintWidth, PaintHeight, FirstCol, FirstRow, VisibleCols, VisibleRows, enableAlphaChannel_,
                    background_.Style == rkbsSolid, 255, rfNone, true);
  } else {
    RenderBackground(*Bitmap, UpdRect);
  }
  PaintSelection(*Bitmap);
  PaintGrid(*Bitmap);
}

void TRastekView::RenderBackground(TBitmap& Bitmap, const TRect* UpdRect) {
  TRKBackgroundParams params = background_;
  params.Background = Background;
  const TRect imageArea = Rect(OffsetX, OffsetY, OffsetX + PaintWidth, OffsetY + PaintHeight);
  if (UpdRect) {
    const TRect clip{UpdRect->Left, UpdRect->Top, UpdRect->Right + 1, UpdRect->Bottom + 1};
    DrawViewBackground(Bitmap, params, imageArea, &clip);
  } else {
    DrawViewBackground(Bitmap, params, imageArea, nullptr);
  }
}

void TRastekView::PaintSelection(TBitmap& Bitmap) {
  if (!selPoly_.Visible) return;
  if (selectionOptions_ & rksoFilled) {
    SelectionMask.InvertCanvas(Bitmap.Canvas(), OffsetX, OffsetY, PaintWidth, PaintHeight, FirstCol, FirstRow,
                               VisibleCols, VisibleRows);
  }
  if (selectionOptions_ & rksoMarkOuter) {
    SelectionMask.DrawOuter(&Bitmap, OffsetX, OffsetY, PaintWidth, PaintHeight, FirstCol, FirstRow, VisibleCols,
                            VisibleRows);
  }
}

void TRastekView::PaintGrid(TBitmap& Bitmap) {
  if (!displayGrid_ || Zoom < kGridZoom || Bitmap.PixelFormat() != pf24bit) return;
  const std::int32_t x1 = XBmp2Scr(FirstCol), x2 = XBmp2Scr(FirstCol + VisibleCols);
  const std::int32_t y1 = YBmp2Scr(FirstRow), y2 = YBmp2Scr(FirstRow + VisibleRows);
  for (std::int32_t r = FirstRow; r <= FirstRow + VisibleRows; ++r) InvertSpan(Bitmap, YBmp2Scr(r), x1, x2);
  for (std::int32_t c = FirstCol; c <= FirstCol + VisibleCols; ++c) InvertColumn(Bitmap, XBmp2Scr(c), y1, y2);
}

void TRastekView::UpdateRect(const TRect& Rect) {
  backDirty_ = true;
  if (HasParentWindow()) InvalidateRect(Rect);
}

void TRastekView::SetBackgroundStyle(TRKBackgroundStyle Value) {
  background_.Style = Value;
  Invalidate();
  Update();
}

void TRastekView::SetChessboardStyle(std::int32_t Size, TRKFillPattern Pattern) {
  background_.ChessboardSize = Size;
  background_.ChessboardPattern = Pattern;
}

void TRastekView::SetGradientEndColor(TColor Value) {
  background_.GradientEndColor = Value;
  Update();
}

void TRastekView::SetDisplayGrid(bool Value) {
  displayGrid_ = Value;
  Update();
}

void TRastekView::SetEnableAlphaChannel(bool Value) {
  enableAlphaChannel_ = Value;
  Update();
}
