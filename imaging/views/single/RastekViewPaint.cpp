// The single-image view's painting: the back buffer rendered from the background, the
// visible layers, the selection fill and the grid, and copied to the control.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RKLayer.h"
#include "imaging/views/single/RastekView.h"
#include "platform/rtl/threads/ParallelRows.h"

namespace {

// The grid shows from this zoom on, where a pixel is wide enough to leave room for it.
constexpr double kGridZoom = 400;
// The bytes of back-buffer rows rendered before they are copied to the control.
constexpr std::int32_t kBandBytes = 256 * 1024;

// Bytes of a pixel of a bitmap the view paints into: 3 or 4 (the fourth left as it is).
std::ptrdiff_t PixelBytes(const TBitmap& bitmap) { return bitmap.PixelFormat() == pf32bit ? 4 : 3; }

void InvertPixel(std::uint8_t* p) {
  for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(~p[k]);
}

// The colour bytes of the pixels from x1 to x2 - 1 of a row, inverted as a NOT pen does.
void InvertSpan(TBitmap& bitmap, std::int32_t y, std::int32_t x1, std::int32_t x2) {
  if (y < 0 || y >= bitmap.Height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, bitmap.Width());
  const std::ptrdiff_t bytes = PixelBytes(bitmap);
  auto* row = static_cast<std::uint8_t*>(bitmap.ScanLine(y));
  for (std::int32_t x = x1; x < x2; ++x) InvertPixel(row + x * bytes);
}

void InvertColumn(TBitmap& bitmap, std::int32_t x, std::int32_t y1, std::int32_t y2) {
  if (x < 0 || x >= bitmap.Width()) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, bitmap.Height());
  const std::ptrdiff_t bytes = PixelBytes(bitmap);
  for (std::int32_t y = y1; y < y2; ++y) InvertPixel(static_cast<std::uint8_t*>(bitmap.ScanLine(y)) + x * bytes);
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
  // A worker loading into the raster holds this lock; the update it posts paints the result.
  std::unique_lock<std::recursive_mutex> writing(ImageWriteLock, std::try_to_lock);
  if (!writing.owns_lock()) return;
  if (PaintLock == 0) {
    TRect rect = fullRepaint_ ? Rect(0, 0, clientWidth, clientHeight) : TCustomControl::UpdateRect();
    if (rect.Right == 0 || rect.Bottom == 0) {
      rect.Right = clientWidth;
      rect.Bottom = clientHeight;
    }
    PaintRect(rect);
    // The copy covered the polygon's rubber band; it goes under the outline, as every paint
    // draws them.
    PolyDraw1();
  }
  fullRepaint_ = false;
  // Also while a rectangle is moved: the outline is drawn where the rectangle is now.
  AniPolyFunc(this, false);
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
  const TDibSurface surface = Canvas()->Surface();
  if (!backDirty_) {
    CopyToControl(surface, Rect);
    return;
  }
  backDirty_ = false;
  // The selection fill inverts what lies under it: rendered over a part only, it would
  // invert the rest of the buffer a second time. A filter scales the whole visible part
  // at each call, so it is called once.
  if ((HasSelection && (selectionOptions_ & (rksoFilled | rksoMarkOuter)) != 0) || PaintFilter() != rfNone) {
    PaintToEx(&backBuffer_, &backRows_, nullptr);
    CopyToControl(surface, Rect);
    return;
  }
  FramePlan plan;
  const TRect inclusive{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1};
  const TRect area = PaintArea(backBuffer_, &inclusive);
  if (area.Left > area.Right || area.Top > area.Bottom) {
    CopyToControl(surface, Rect);
    return;
  }
  if (!PlanFrame(backBuffer_, plan)) {
    PaintEmpty(area);
    CopyToControl(surface, Rect);
    return;
  }
  // The backgrounds are written pixel by pixel, band by band, but for the shadows of
  // rkbsCropShadow, which go through the bitmap's canvas: one thread at a time draws there.
  const bool backgroundInBands = plan.background && background_.Style != rkbsCropShadow;
  if (plan.background && !backgroundInBands) RenderBackground(backBuffer_, &area, plan);
  // Rendered and copied a band of rows at a time, so that the copy reads rows that are
  // still in the cache; blocks of bands run on several threads when every raster drawn
  // can be read from any of them.
  const std::int32_t band = std::max<std::int32_t>(kBandBytes / std::max(clientWidth * 4, 1), 1);
  const auto paintRows = [&](std::int32_t first, std::int32_t last) {
    for (std::int32_t top = area.Top + first; top < area.Top + last; top += band) {
      const std::int32_t bottom = std::min(top + band, area.Top + last) - 1;
      const TRect part{area.Left, top, area.Right, bottom};
      if (backgroundInBands) RenderBackground(backBuffer_, &part, plan);
      RenderLayers(backBuffer_, backRows_, plan, part);
      PaintGrid(backBuffer_, part);
      CopyToControl(surface, TRect{Rect.Left, top, Rect.Right, bottom + 1});
    }
  };
  const std::int32_t rows = area.Bottom - area.Top + 1;
  if (plan.threadSafe) {
    ParallelRows(rows, paintRows);
  } else {
    paintRows(0, rows);
  }
}

void TRastekView::CopyToControl(const TDibSurface& Surface, const TRect& Rect) {
  // The back buffer has the surface's pixel format: a row is one copy.
  if (!Surface.Valid() || Surface.BitCount != 32 || backBuffer_.PixelFormat() != pf32bit) return;
  const std::int32_t left = std::max(Rect.Left, 0);
  const std::int32_t top = std::max(Rect.Top, 0);
  const std::int32_t right = std::min({Rect.Right, Surface.Width, backBuffer_.Width()});
  const std::int32_t bottom = std::min({Rect.Bottom, Surface.Height, backBuffer_.Height()});
  if (left >= right || top >= bottom) return;
  const auto bytes = static_cast<std::size_t>(right - left) * 4;
  for (std::int32_t y = top; y < bottom; ++y) {
    std::memcpy(Surface.Row(y) + static_cast<std::ptrdiff_t>(left) * 4,
                backRows_[static_cast<std::size_t>(y)] + static_cast<std::ptrdiff_t>(left) * 4, bytes);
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

TRect TRastekView::PaintArea(const TBitmap& Bitmap, const TRect* UpdRect) {
  return TRect{std::max(UpdRect ? UpdRect->Left : 0, 0), std::max(UpdRect ? UpdRect->Top : 0, 0),
               std::min(UpdRect ? UpdRect->Right : Bitmap.Width() - 1, Bitmap.Width() - 1),
               std::min(UpdRect ? UpdRect->Bottom : Bitmap.Height() - 1, Bitmap.Height() - 1)};
}

bool TRastekView::PlanFrame(const TBitmap& Bitmap, FramePlan& Plan) {
  LayersSync();
  CalcPaintCoef();
  if (raster_->Width == 0 || raster_->Height == 0) return false;
  const TRKBitmap* alpha = raster_->GetHasAlphaChannel() ? raster_->GetAlphaChannel() : nullptr;
  if (alpha && (alpha->Width != raster_->Width || alpha->Height != raster_->Height)) return false;
  Plan.layers.clear();
  if (PaintWidth != 0 && PaintHeight != 0) {
    for (const auto& layer : layers_) {
      if (layer->Visible) Plan.layers.push_back(layer.get());
    }
  }
  if (!Plan.layers.empty()) VisibleLookups(Plan.columns, Plan.rows);
  Plan.filter = PaintFilter();
  // The lowest layer hides the background when it covers the bitmap and lets nothing through.
  Plan.background = true;
  if (!Plan.layers.empty()) {
    const TRKLayer& lowest = *Plan.layers.front();
    TRKBitmap* raster = lowest.Bitmap;
    const bool covers = OffsetX <= 0 && OffsetY <= 0 && Bitmap.Width() <= PaintWidth && Bitmap.Height() <= PaintHeight;
    const bool opaque = (!enableAlphaChannel_ || !raster->GetHasAlphaChannel() || raster->GetAlphaChannel()->Full) &&
                        lowest.Transparency >= 255;
    Plan.background = !(covers && opaque);
    Plan.imageHidesBackground = opaque;
  }
  // A raster on file storage maps its rows into windows that one reader at a time may use.
  Plan.threadSafe = std::all_of(Plan.layers.begin(), Plan.layers.end(), [](const TRKLayer* layer) {
    return layer->Bitmap->Location != rkFile &&
           (!layer->Bitmap->GetHasAlphaChannel() || layer->Bitmap->GetAlphaChannel()->Location != rkFile);
  });
  return true;
}

void TRastekView::RenderLayers(TBitmap& Bitmap, TRenderRowPointers& RowTable, FramePlan& Plan, const TRect& Area) {
  bool lowest = true;
  for (TRKLayer* layer : Plan.layers) {
    // Over a solid background equal source rows give equal rows, which the lowest layer may
    // copy; over other layers or a pattern they may differ.
    RenderToTBitmap(layer->Bitmap, &Bitmap, RowTable, Plan.columns, Plan.rows, &Area, OffsetX, OffsetY, PaintWidth, PaintHeight,
                    FirstCol, FirstRow, VisibleCols, VisibleRows, enableAlphaChannel_,
                    lowest && background_.Style == rkbsSolid, layer->Transparency, Plan.filter, true);
    lowest = false;
  }
}

void TRastekView::PaintToEx(TBitmap* Bitmap, TRenderRowPointers* RowTable, const TRect* UpdRect) {
  if (Bitmap == nullptr || (Bitmap->PixelFormat() != pf24bit && Bitmap->PixelFormat() != pf32bit) || Bitmap->Empty())
    return;
  FramePlan plan;
  if (!PlanFrame(*Bitmap, plan)) return;
  const TRect area = PaintArea(*Bitmap, UpdRect);
  if (area.Left > area.Right || area.Top > area.Bottom) return;
  if (plan.background) RenderBackground(*Bitmap, &area, plan);
  TRenderRowPointers ownRows;
  RenderLayers(*Bitmap, RowTable ? *RowTable : ownRows, plan, area);
  PaintSelection(*Bitmap);
  PaintGrid(*Bitmap, area);
}

TResampleFilter TRastekView::PaintFilter() const {
  return filterCountdown_ <= 0 && Zoom != 100 ? zoomFilter_ : rfNone;
}

void TRastekView::PaintEmpty(const TRect& Area) {
  // Without an image there is nothing to crop to or to cast a shadow: those styles show
  // their plain colour.
  TRKBackgroundParams params = background_;
  params.Background = Background;
  if (params.Style == rkbsCropped || params.Style == rkbsCropShadow) params.Style = rkbsSolid;
  const TRect area{Area.Left, Area.Top, Area.Right + 1, Area.Bottom + 1};
  DrawViewBackground(backBuffer_, params, Rect(0, 0, 0, 0), &area);
}

void TRastekView::RenderBackground(TBitmap& Bitmap, const TRect* UpdRect, const FramePlan& Plan) {
  TRKBackgroundParams params = background_;
  params.Background = Background;
  const TRect imageArea = Rect(OffsetX, OffsetY, OffsetX + PaintWidth, OffsetY + PaintHeight);
  const TRect area = UpdRect ? TRect{UpdRect->Left, UpdRect->Top, UpdRect->Right + 1, UpdRect->Bottom + 1}
                             : Rect(0, 0, Bitmap.Width(), Bitmap.Height());
  // Under an image that lets nothing through the background would only be painted over: it
  // is drawn in the parts of the area around the image (the shadows, which go through the
  // canvas, are drawn whole as ever).
  if (!Plan.imageHidesBackground || params.Style == rkbsCropShadow) {
    DrawViewBackground(Bitmap, params, imageArea, &area);
    return;
  }
  const std::int32_t imageTop = std::clamp(imageArea.Top, area.Top, area.Bottom);
  const std::int32_t imageBottom = std::clamp(imageArea.Bottom, imageTop, area.Bottom);
  const std::int32_t imageLeft = std::clamp(imageArea.Left, area.Left, area.Right);
  const std::int32_t imageRight = std::clamp(imageArea.Right, imageLeft, area.Right);
  const TRect around[] = {{area.Left, area.Top, area.Right, imageTop},
                          {area.Left, imageBottom, area.Right, area.Bottom},
                          {area.Left, imageTop, imageLeft, imageBottom},
                          {imageRight, imageTop, area.Right, imageBottom}};
  for (const TRect& part : around) {
    if (part.Left < part.Right && part.Top < part.Bottom) DrawViewBackground(Bitmap, params, imageArea, &part);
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

void TRastekView::PaintGrid(TBitmap& Bitmap, const TRect& Area) {
  if (!displayGrid_ || Zoom < kGridZoom) return;
  // Cut to the area rendered anew: outside it the lines are already there.
  const std::int32_t x1 = std::max(XBmp2Scr(FirstCol), Area.Left), x2 = std::min(XBmp2Scr(FirstCol + VisibleCols), Area.Right + 1);
  const std::int32_t y1 = std::max(YBmp2Scr(FirstRow), Area.Top), y2 = std::min(YBmp2Scr(FirstRow + VisibleRows), Area.Bottom + 1);
  for (std::int32_t r = FirstRow; r <= FirstRow + VisibleRows; ++r) {
    const std::int32_t y = YBmp2Scr(r);
    if (y >= Area.Top && y <= Area.Bottom) InvertSpan(Bitmap, y, x1, x2);
  }
  for (std::int32_t c = FirstCol; c <= FirstCol + VisibleCols; ++c) {
    const std::int32_t x = XBmp2Scr(c);
    if (x >= Area.Left && x <= Area.Right) InvertColumn(Bitmap, x, y1, y2);
  }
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
