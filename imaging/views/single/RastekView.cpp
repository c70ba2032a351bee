/*
 * Lays out a zoomed and scrolled raster inside a control and converts between client and bitmap
 * pixels. Update takes the image lock and runs Layout, which fits the zoom, clamps the view
 * origin, sets the bars and then derives offsets, extents and lookup tables through UpdateLimits,
 * CalcPaintCoef and CreateCoordConvLUT. ViewX and ViewY hold the origin in zoomed pixels, FirstCol
 * and FirstRow the same origin in bitmap pixels. The conversions read what the last layout left
 * behind, so after a change of image or zoom they need a new layout first.
 */
#include "imaging/views/single/RastekView.h"

#include <algorithm>
#include <cmath>

#include "imaging/io/component/RastekIO.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/transitions/TransitionEffects.h"
#include "imaging/views/single/RKLayer.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// A view without a window lays out as this square client area.
constexpr std::int32_t kWindowlessClientSize = 50;
// Bars that show or hide resize the client area, which runs the layout again from inside
// itself; deeper than this the bars are left as they are.
constexpr int kMaxLayoutDepth = 6;
// Milliseconds between two steps of the marching outline.
constexpr unsigned kAnimationInterval = 210;
// Milliseconds between two steps of the scrolling while a drag is beyond the painted area.
constexpr unsigned kAutoScrollInterval = 50;

}  // namespace

TRastekView::TRastekView(TComponent* Owner) : TRKView(Owner) {
  frameworkBitmap_ = std::make_unique<TBitmap>();
  frameworkBitmap_->SetPixelFormat(pf24bit);
  raster_ = std::make_unique<TRKBitmap>();
  raster_->EncapsulateTBitmap(frameworkBitmap_.get(), true);
  ImageWidth = raster_->Width;
  ImageHeight = raster_->Height;
  SelectionMask.AllocateBits(raster_->Width, raster_->Height, 1);
  SetColor(Background);
  SetOpaque(true);
  SetDPI(gSystemDPIX, gSystemDPIY);
  SetMessageHandler(RKM_UPDATE, [this](TMessage&) { Update(); });
  // While fitHidesBars_ is set, a resize does not start a layout from here.
  SetMessageHandler(WM_SIZE, [this](TMessage&) {
    if (!fitHidesBars_) Update();
  });
  SetMessageHandler(WM_HSCROLL, [this](TMessage& m) { ScrollMessage(SB_HORZ, m); });
  SetMessageHandler(WM_VSCROLL, [this](TMessage& m) { ScrollMessage(SB_VERT, m); });
  // The control's surface format, so that showing the buffer copies rows as they are.
  backBuffer_.SetPixelFormat(pf32bit);
  selPoly_.Animated = true;
  selPoly_.Sizeable = true;
  animationTimer_ = new TTimer(this);
  animationTimer_->SetInterval(kAnimationInterval);
  animationTimer_->OnTimer = [this](TObject* Sender) { AniPolyFunc(Sender, true); };
  transition_ = std::make_unique<TRKTransitionEffects>(this);
  autoScrollTimer_ = new TTimer(this);
  autoScrollTimer_->SetEnabled(false);
  autoScrollTimer_->SetInterval(kAutoScrollInterval);
  autoScrollTimer_->OnTimer = [this](TObject*) { AutoScrollStep(); };
  // The first layer merely points at the raster; raster_ goes on owning it.
  layers_.push_back(std::make_unique<TRKLayer>(raster_.get()));
  layersCurrent_ = 0;
  LoadRastekViewCursors();
  SetCursor(crRKCross3);
  SetBounds(Left(), Top(), 105, 105);
}

TRastekView::~TRastekView() {
  // The own components leave the view's observers before the view goes.
  delete ownIO_;
  ownIO_ = nullptr;
  delete ownProc_;
  ownProc_ = nullptr;
  transition_.reset();
  CallDestroyingEvents();
  // The raster wraps the framework bitmap and must go first.
  raster_.reset();
}

void TRastekView::SetBackGround(TColor Color) {
  Background = Color;
  SetColor(Color);
  Update();
  ImageChange();
}

TBitmap* TRastekView::GetFBitmap() {
  return legacyBitmap_ && raster_->Location == rkTBitmap ? raster_->FrameworkBitmap : nullptr;
}

TRKBitmap* TRastekView::GetAlphaChannel() { return raster_->GetAlphaChannel(); }

bool TRastekView::GetHasAlphaChannel() { return raster_->GetHasAlphaChannel(); }

// Merge blends the colours with Background before the channel goes, and applies to rk24RGB alone;
// in other formats the alpha is dropped and the colours stay as they are.
void TRastekView::RemoveAlphaChannel(bool Merge) {
  if (Merge && raster_->PixelFormat == rk24RGB && raster_->GetHasAlphaChannel()) {
    TRKBitmap* alpha = raster_->GetAlphaChannel();
    const TColor bg = ColorToRGB(Background);
    const int bgRGB[3] = {static_cast<int>(bg & 0xFF), static_cast<int>((bg >> 8) & 0xFF),
                          static_cast<int>((bg >> 16) & 0xFF)};
    for (std::int32_t y = 0; y < raster_->Height; ++y) {
      for (std::int32_t x = 0; x < raster_->Width; ++x) {
        TRGB* pixel = raster_->GetPPixels_rk24RGB(x, y);
        // Alpha times 1024, shifted right by 18, is a weight of alpha / 256. Colour 200 over
        // background 100 with alpha 128 gives 100 + (100 * 131072 >> 18) = 150. The result stays
        // between the two colours, so the cast back to a byte cannot wrap.
        const int a = alpha->GetPixels_rk8(x, y) * 1024;
        const auto blend = [a](std::uint8_t& c, int back) {
          c = static_cast<std::uint8_t>(back + (((static_cast<int>(c) - back) * a) >> 18));
        };
        blend(pixel->r, bgRGB[0]);
        blend(pixel->g, bgRGB[1]);
        blend(pixel->b, bgRGB[2]);
      }
    }
  }
  raster_->RemoveAlphaChannel();
}

// Locks nest: going from 2 to 1 does not lay out, going from 1 to 0 does. A call without a lock
// leaves the count at 0 and still runs Update.
std::int32_t TRastekView::UnLockPaint() {
  if (PaintLock > 0) --PaintLock;
  if (PaintLock == 0) Update();
  return PaintLock;
}

std::int32_t TRastekView::NPUnLockPaint() {
  if (PaintLock > 0) --PaintLock;
  return PaintLock;
}

void TRastekView::ImageChange() {
  if (OnImageChange) OnImageChange(this);
}

// Runs the full layout but holds back the Invalidate at its end. The flag is reset on an exception
// too, otherwise later updates would stay unpainted.
void TRastekView::UpdateNoPaint() {
  updateNoPaint_ = true;
  try {
    Update();
  } catch (...) {
    updateNoPaint_ = false;
    throw;
  }
  updateNoPaint_ = false;
}

void TRastekView::Update() {
  // When another thread holds the lock the call returns at once and nothing is laid out. The mutex
  // is recursive because Layout calls Update again on the same thread.
  std::unique_lock<std::recursive_mutex> writing(ImageWriteLock, std::try_to_lock);
  if (!writing.owns_lock()) return;
  LayersSync();
  ++layoutDepth_;
  try {
    Layout();
  } catch (...) {
    --layoutDepth_;
    throw;
  }
  --layoutDepth_;
}

// The order matters: the zoom decides the zoomed size, that size the scroll range, the range the
// bars, and the bars the client area from which UpdateLimits finally computes what is painted.
void TRastekView::Layout() {
  ImageWidth = raster_->Width;
  ImageHeight = raster_->Height;
  ApplyAutoZoom();
  // Selection and mask are tied to the pixel size, so a new size discards the selection and
  // allocates a new mask. An alpha channel that no longer matches is reallocated and filled with
  // 255, fully opaque.
  if (raster_->Width != lastImageWidth_ || raster_->Height != lastImageHeight_) {
    lastImageWidth_ = raster_->Width;
    lastImageHeight_ = raster_->Height;
    if (HasSelection) {
      HasSelection = false;
      selPoly_.Points.clear();
    }
    SelectionMask.AllocateBits(raster_->Width, raster_->Height, 1);
    if (raster_->GetHasAlphaChannel()) {
      TRKBitmap* alpha = raster_->GetAlphaChannel();
      if (alpha->Width != raster_->Width || alpha->Height != raster_->Height) {
        alpha->Allocate(raster_->Width, raster_->Height, rk8g);
        alpha->Fill(255);
      }
    }
  }
  if (fitLaysOut_) PlaceFittedImage();
  const std::int32_t clientWidth = GetClientWidth();
  const std::int32_t clientHeight = GetClientHeight();
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
  GetMaxViewXY(maxX, maxY);
  // A smaller image, a lower zoom or a larger client area can leave the origin beyond the new
  // range. Both axes are clamped before the one notification, so the handler sees a consistent
  // pair.
  const bool clampX = ViewX > maxX;
  const bool clampY = ViewY > maxY;
  if (clampX) ViewX = maxX;
  if (clampY) ViewY = maxY;
  if (clampX || clampY) ViewChange(0);
  // The outermost layout runs at depth 1, so depths 1 to 6 set bars. Deeper ones skip the whole
  // block, including the nested Update, which ends the recursion when showing one bar keeps
  // changing the need for the other.
  if (HasParentWindow() && layoutDepth_ <= kMaxLayoutDepth) {
    try {
      if (ShowsBar(SB_HORZ)) SetBar(SB_HORZ, clientWidth, maxX, ViewX, HScrollUnit);
      if (ShowsBar(SB_VERT)) SetBar(SB_VERT, clientHeight, maxY, ViewY, VScrollUnit);
    } catch (...) {
      // A bar that cannot be set leaves the layout as it is.
    }
    // The bars took or gave back client space, so the range computed above is out of date. The
    // nested Update works with the new size, and the limits below are then read afresh.
    if (GetClientWidth() != clientWidth || GetClientHeight() != clientHeight) Update();
  }
  UpdateLimits();
  MarkForRepaint();
  if (HasParentWindow() && !updateNoPaint_ && UpdateRepaints) Invalidate();
}

void TRastekView::ApplyAutoZoom() {
  if (!(AutoStretch || AutoShrink || AutoFit) || ImageWidth == 0 || ImageHeight == 0) return;
  std::int32_t edgeX = 0;
  std::int32_t edgeY = 0;
  CalcEdges(edgeX, edgeY);
  // An image of one pixel is shown at 100 instead of being stretched over the client area.
  if (ImageWidth < 2 && ImageHeight < 2) {
    Zoom = 100;
  } else {
    Zoom = GetOptimalZoom(ImageWidth, ImageHeight, GetClientWidth() - 2 * edgeX, GetClientHeight() - 2 * edgeY,
                          AutoStretch || AutoFit, AutoShrink || AutoFit);
  }
  // The second test catches a NaN, for which Zoom < 1 is false.
  if (Zoom < 1 || !(Zoom > 0)) Zoom = 1;
  if (ZoomTooLarge(Zoom)) Zoom = 100;
  StoreZoom(Zoom);
  // Refreshes the lookup tables, which the Quantize calls below read to move the origin to the
  // start of a bitmap pixel.
  CalcPaintCoef();
  ViewX = QuantizeViewX(ViewX);
  ViewY = QuantizeViewY(ViewY);
  ViewChange(1);
}

// The scroll range that decides on the bars reads the image's offset and tables of the last
// layout: those of the zoom before, with a small image centred far in or a large one scrolled
// along, keep a few pixels of range that the fitted image does not have, and a bar with it.
// The fitted image shows whole from the origin; it is laid out there first, at the client
// area it has now, so that the range is its own.
void TRastekView::PlaceFittedImage() {
  if (ViewX != 0 || ViewY != 0) {
    ViewX = 0;
    ViewY = 0;
    ViewChange(0);
  }
  UpdateLimits();
}

bool TRastekView::ShowsBar(int Bar) const {
  return scrollBars_ == ssBoth || scrollBars_ == (Bar == SB_HORZ ? ssHorizontal : ssVertical);
}

// Sets one bar for a range of 0 to MaxView. Without a range the bar is disabled or hidden and Unit
// keeps its former value. Unit is the number of zoomed pixels per bar unit: a client size of 500
// and a MaxView of 1500 give 2000 / 65536, so the page is 16384 and a view of 750 sits at 24576.
// At view 1500 the position is 49152, and position plus page just reaches the end of the bar.
void TRastekView::SetBar(int Bar, std::int32_t ClientSize, std::int32_t MaxView, std::int32_t View, double& Unit) {
  if (MaxView < 1) {
    if (scrollBarsAlwaysVisible_) {
      EnableScrollBar(Bar, ESB_DISABLE_BOTH);
      ShowScrollBar(Bar, true);
    } else if (Bar == SB_HORZ) {
      HideHorizScrollBar();
    } else {
      HideVertScrollBar();
    }
    return;
  }
  // The bars count 65536 units over the image, whatever its zoomed size.
  Unit = (ClientSize + static_cast<double>(MaxView)) / 65536;
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = 0;
  info.nMax = 65535;
  SetScrollInfo(Bar, info, false);
  info.fMask = SIF_PAGE;
  info.nPage = static_cast<UINT>(TruncL(ClientSize / static_cast<long double>(Unit)));
  SetScrollInfo(Bar, info, true);
  info.fMask = SIF_POS;
  info.nPos = TruncL(View / static_cast<long double>(Unit));
  SetScrollInfo(Bar, info, false);
  EnableScrollBar(Bar, ESB_ENABLE_BOTH);
  ShowScrollBar(Bar, true);
}

// Extents are the part of the zoomed image that fits the client area. With centring, a zoomed
// width of 300 in a client width of 500 gives an offset of 100; an image that fills the client
// area keeps offset 0.
void TRastekView::UpdateLimits() {
  ZoomedWidth = ZoomedSize(ImageWidth);
  ZoomedHeight = ZoomedSize(ImageHeight);
  OffsetX = 0;
  OffsetY = 0;
  const std::int32_t clientWidth = GetClientWidth();
  const std::int32_t clientHeight = GetClientHeight();
  ExtentX = std::min(ZoomedWidth, clientWidth);
  ExtentY = std::min(ZoomedHeight, clientHeight);
  if (center_) {
    if (ExtentX < clientWidth) OffsetX = (clientWidth - ExtentX) / 2;
    if (ExtentY < clientHeight) OffsetY = (clientHeight - ExtentY) / 2;
  }
  CalcPaintCoef();
}

void TRastekView::CalcPaintCoef() {
  FirstCol = VisibleCols = FirstRow = VisibleRows = 0;
  if (ZoomedWidth != 0) {
    // Bitmap pixels per zoomed pixel, taken from the rounded zoomed size and not from the zoom
    // itself.
    const TExactRatio c(ImageWidth, ZoomedWidth);
    FirstCol = c.RoundTimes(ViewX);
    VisibleCols = c.RoundTimes(ExtentX);
    // Start and count are rounded separately and can together pass the edge by one. With 101
    // columns zoomed to 202, a view of 3 and an extent of 199 round to 2 and 100, so the count
    // drops to 99.
    if (FirstCol + VisibleCols > ImageWidth) --VisibleCols;
  }
  if (ZoomedHeight != 0) {
    const TExactRatio c(ImageHeight, ZoomedHeight);
    FirstRow = c.RoundTimes(ViewY);
    VisibleRows = c.RoundTimes(ExtentY);
    if (FirstRow + VisibleRows > ImageHeight) --VisibleRows;
  }
  // Magnified images are painted in whole columns. At 300 % an extent of 199 gives 66 columns, 198
  // pixels, which leaves a gap; one more column, if the image has it, makes 201, slightly past the
  // extent. At 100 % and below the extent is painted as it is.
  if (Zoom > 100) {
    PaintWidth = zoomFactor_.TruncTimes(VisibleCols);
    if (PaintWidth < ExtentX && FirstCol + VisibleCols + 1 <= ImageWidth) {
      ++VisibleCols;
      PaintWidth = zoomFactor_.TruncTimes(VisibleCols);
    }
    PaintHeight = zoomFactor_.TruncTimes(VisibleRows);
    if (PaintHeight < ExtentY && FirstRow + VisibleRows + 1 <= ImageHeight) {
      ++VisibleRows;
      PaintHeight = zoomFactor_.TruncTimes(VisibleRows);
    }
  } else {
    PaintWidth = ExtentX;
    PaintHeight = ExtentY;
  }
  CreateCoordConvLUT();
}

// The tables cover the whole zoomed image, so scrolling alone just moves the windows into them.
// They are rebuilt when zoom, painted size or image size differs from the stored key.
void TRastekView::CreateCoordConvLUT() {
  const bool keyChanged = Zoom != tableKey_.zoom || PaintWidth != tableKey_.paintWidth ||
                          PaintHeight != tableKey_.paintHeight || ImageWidth != tableKey_.imageWidth ||
                          ImageHeight != tableKey_.imageHeight;
  if (keyChanged) {
    tablesX_.Clear();
    tablesY_.Clear();
    windowX_ = {};
    windowY_ = {};
    if (PaintWidth == 0 || PaintHeight == 0 || raster_->Width == 0 || raster_->Height == 0) return;
    tablesX_.Build(zoomFactor_, ZoomedWidth, PaintWidth, ImageWidth);
    tablesY_.Build(zoomFactor_, ZoomedHeight, PaintHeight, ImageHeight);
    tableKey_ = {Zoom, PaintWidth, PaintHeight, ImageWidth, ImageHeight};
  }
  if (tablesX_.Empty() || PaintWidth <= 0) return;
  const TExactRatio inverse = zoomFactor_.Inverse();
  // A window holds the table index of the first painted pixel, clamped to a valid entry, and the
  // painted length in zoomed and in bitmap pixels.
  const auto place = [&inverse](Windows& w, const TRKAxisTables& t, std::int32_t view, std::int32_t paint) {
    w.scrLength = paint;
    w.bmpLength = inverse.TruncTimes(paint);
    w.scrToBmp = std::clamp(view, 0, static_cast<std::int32_t>(t.ScrToBmp.size()) - 1);
  };
  place(windowX_, tablesX_, ViewX, PaintWidth);
  place(windowY_, tablesY_, ViewY, PaintHeight);
}

// Inside the painted area the table gives the pixel; outside it the position is extrapolated from
// First with the exact inverse zoom. At 300 % with offset 100 and the view at 0, V = 104 gives
// column 1 and V = 97 gives -1.
std::int32_t TRastekView::Scr2Bmp(const TRKAxisTables& Tables, const Windows& W, std::int32_t Offset,
                                  std::int32_t First, std::int32_t V) {
  const std::int32_t d = V - Offset;
  const std::int64_t index = static_cast<std::int64_t>(W.scrToBmp) + d;
  if (d >= 0 && d < W.scrLength && index < static_cast<std::int64_t>(Tables.ScrToBmp.size())) {
    return Tables.ScrToBmp[static_cast<std::size_t>(index)];
  }
  return (zoomFactor_.Inverse() * d + First).Trunc();
}

std::int32_t TRastekView::Bmp2Scr(const TRKAxisTables& Tables, const Windows& W, std::int32_t Offset,
                                  std::int32_t View, std::int32_t First, std::int32_t V) {
  // A visible pixel's first zoomed pixel, counted from the origin: exact at every zoom, also
  // where the zoomed pixels of a column vary in number along the image.
  const std::int32_t d = V - First;
  // At 300 % with View 30 and First 10, column 12 starts at zoomed pixel 36 and so lies 6 pixels
  // right of Offset.
  if (d >= 0 && d < W.bmpLength && V < static_cast<std::int32_t>(Tables.BmpToScr.size())) {
    return Tables.BmpToScr[static_cast<std::size_t>(V)] - View + Offset;
  }
  // Outside the window the origin is rounded to whole bitmap pixels before scaling: with the same
  // view, column 5 gives (-10 + 5) * 3 = -15 from Offset.
  const std::int64_t origin = zoomFactor_.Inverse().RoundTimes(-static_cast<std::int64_t>(View));
  return (zoomFactor_ * (origin + V) + Offset).Round();
}

std::int32_t TRastekView::XScr2Bmp(std::int32_t X) { return Scr2Bmp(tablesX_, windowX_, OffsetX, FirstCol, X); }
std::int32_t TRastekView::YScr2Bmp(std::int32_t Y) { return Scr2Bmp(tablesY_, windowY_, OffsetY, FirstRow, Y); }
std::int32_t TRastekView::XBmp2Scr(std::int32_t X) { return Bmp2Scr(tablesX_, windowX_, OffsetX, ViewX, FirstCol, X); }
std::int32_t TRastekView::YBmp2Scr(std::int32_t Y) { return Bmp2Scr(tablesY_, windowY_, OffsetY, ViewY, FirstRow, Y); }

// Moves a view origin back to the first zoomed pixel of the bitmap pixel it falls in, so that
// painting starts on a pixel's edge: at 300 %, 31 becomes 30. Negative values become 0; values
// past the zoomed size, or met while there are no tables, return unchanged.
std::int32_t TRastekView::Quantize(const TRKAxisTables& Tables, const Windows& W, std::int32_t ZoomedSize,
                                   std::int32_t V) {
  if (V < 0) return 0;
  if (V < ZoomedSize && !Tables.Empty() && W.scrLength > 0 && V < static_cast<std::int32_t>(Tables.ScrToBmp.size())) {
    const std::int32_t b = Tables.ScrToBmp[static_cast<std::size_t>(V)];
    return Tables.BmpToScr[static_cast<std::size_t>(b)];
  }
  return V;
}

std::int32_t TRastekView::QuantizeViewX(std::int32_t X) { return Quantize(tablesX_, windowX_, ZoomedWidth, X); }
std::int32_t TRastekView::QuantizeViewY(std::int32_t Y) { return Quantize(tablesY_, windowY_, ZoomedHeight, Y); }

std::int32_t TRastekView::ZoomedSize(std::int32_t ImageSize) const {
  return zoomFactor_.RoundTimes(ImageSize);
}

bool TRastekView::HasParentWindow() const { return Parent() != nullptr; }

std::int32_t TRastekView::GetClientWidth() const {
  return HasParentWindow() ? ClientWidth() : kWindowlessClientSize;
}

std::int32_t TRastekView::GetClientHeight() const {
  return HasParentWindow() ? ClientHeight() : kWindowlessClientSize;
}

// Computes the largest view origin per axis, 0 meaning nothing to scroll. It converts through the
// offsets and windows of the last layout, so the result also depends on when it is called.
void TRastekView::GetMaxViewXY(std::int32_t& MaxX, std::int32_t& MaxY) {
  // The margin covers the last zoomed pixel only at larger zooms; below, the rounded zoomed
  // size can exceed it, and the last pixels would never scroll into view.
  const TExactRatio margin = TExactRatio::Near(ScrollMaxMargin);
  const std::int32_t w = std::max(((margin + ImageWidth) * zoomFactor_).Trunc(), ZoomedSize(ImageWidth));
  const std::int32_t h = std::max(((margin + ImageHeight) * zoomFactor_).Trunc(), ZoomedSize(ImageHeight));
  MaxX = 0;
  MaxY = 0;
  if (w <= 0 || h <= 0) return;
  MaxX = w - GetClientWidth();
  MaxY = h - GetClientHeight();
  // A range that ends within the first bitmap pixel counts as none: at 1000 %, a size of 505 in a
  // client width of 500 leaves 5, which is still column 0.
  if (MaxX < 0 || XScr2Bmp(MaxX) == 0) MaxX = 0;
  if (MaxY < 0 || YScr2Bmp(MaxY) == 0) MaxY = 0;
  // An image that fits the whole control needs no bars, even if bars now shown make the client
  // area too small for it. Without this test each bar could keep the other in place.
  if (w <= Width() && h <= Height()) {
    MaxX = 0;
    MaxY = 0;
  }
}

// Layout passes 0 when it moves the origin, ApplyAutoZoom passes 1 after setting the zoom.
void TRastekView::ViewChange(std::int32_t Change) {
  if (OnViewChange) OnViewChange(this, Change);
}

void TRastekView::SetCenter(bool Value) {
  if (Value == center_) return;
  center_ = Value;
  Update();
}
