// The single-image view's picture drawn elsewhere: onto another canvas, blended into a
// framework bitmap, and into the pictures of a transition.
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/processing/transitions/TransitionEffects.h"
#include "imaging/views/single/RastekView.h"

// Maps the visible extent, measured in zoomed pixels, back to raster pixels, renders that part
// into a temporary bitmap and copies it to the canvas at 0, 0. Only the raster itself is drawn,
// without layers, selection or grid; a raster on file storage draws nothing.
void TRastekView::DrawTo(TCanvas* Canvas) {
  if (Canvas == nullptr || raster_->Location == rkFile || raster_->Height == 0 || ExtentX <= 0 || ExtentY <= 0) return;
  std::int32_t srcX = 0, srcY = 0, srcWidth = 0, srcHeight = 0;
  if (ZoomedWidth != 0) {
    // Raster pixels per zoomed pixel: width 1000 zoomed to 2000 gives 0.5, so ViewX 300 and
    // ExtentX 800 read 400 columns from column 150.
    const long double k = static_cast<long double>(raster_->Width) / ZoomedWidth;
    srcX = RoundL(k * ViewX);
    srcWidth = RoundL(k * ExtentX);
  }
  if (ZoomedHeight != 0) {
    const long double k = static_cast<long double>(raster_->Height) / ZoomedHeight;
    srcY = RoundL(k * ViewY);
    srcHeight = RoundL(k * ExtentY);
  }
  // Rendered at the extent (through the zoom filter, or nearest-neighbour), then copied:
  // every pixel format draws alike.
  TBitmap picture;
  picture.SetPixelFormat(pf24bit);
  picture.SetSize(ExtentX, ExtentY);
  TRenderRowPointers rows;
  TRenderLookup columnLookup, rowLookup;
  RenderToTBitmap(raster_.get(), &picture, rows, columnLookup, rowLookup, nullptr, 0, 0, ExtentX, ExtentY, srcX, srcY,
                  srcWidth, srcHeight, false, false, 255, Zoom != 100 ? zoomFilter_ : rfNone, true);
  const TRect area = Rect(0, 0, ExtentX, ExtentY);
  Canvas->CopyRect(area, *picture.Canvas(), area);
}

// Blends the whole raster unscaled, its top left corner at XDst, YDst. Without an alpha channel
// nothing is drawn, yet Dest has already been switched to 24 bits.
void TRastekView::CopyToBitmapWithAlpha(TBitmap* Dest, std::int32_t XDst, std::int32_t YDst) {
  if (Dest == nullptr) return;
  Dest->SetPixelFormat(pf24bit);
  if (!raster_->GetHasAlphaChannel()) return;
  TRenderRowPointers rows;
  TRenderLookup columnLookup, rowLookup;
  RenderToTBitmap(raster_.get(), Dest, rows, columnLookup, rowLookup, nullptr, XDst, YDst, raster_->Width,
                  raster_->Height, 0, 0, raster_->Width, raster_->Height, true, false, 255, rfNone, true);
}

bool TRastekView::GetTransitionRunning() const { return transition_->Running(); }

// Call this while the view still shows the old picture, and before RunTransition, which renders
// the end picture but does not set the sizes.
void TRastekView::PrepareTransition() {
  if (GetClientWidth() == 0 || GetClientHeight() == 0) return;
  transition_->SetSizes(GetClientWidth(), GetClientHeight());
  PaintToEx(transition_->StartBitmap(), nullptr, nullptr);
}

void TRastekView::RunTransition(TRKTransitionType Effect, std::int32_t Duration) {
  if (GetClientWidth() == 0 || GetClientHeight() == 0) return;
  transition_->Transition = Effect;
  transition_->Duration = Duration;
  // Rendered from the view's current state, so changes must be made before this call.
  PaintToEx(transition_->EndBitmap(), nullptr, nullptr);
  transition_->Run(true);
}
