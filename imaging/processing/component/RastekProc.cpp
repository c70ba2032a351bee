/*
 * Holds the frame in which image-changing operations run, along with the selection query it relies
 * on. RunOperation calls PrepareOperation first, because rewrapping an attached bitmap must come
 * before the pixel format is read, and then SelectionRect, which measures through GetReSel. A
 * refused raster ends the run before an undo entry is saved. View and component share the
 * background: the view's colour wins while one is attached.
 */
#include "imaging/processing/component/RastekProc.h"

#include <algorithm>

#include "imaging/model/raster/Mask.h"
#include "imaging/processing/component/RastekProcUndoStack.h"
#include "imaging/views/base/RKView.h"
#include "imaging/views/single/RastekView.h"

// UndoStack is only declared in the header, so constructor and destructor must be defined where
// its full definition is included; unique_ptr cannot delete an incomplete type.
TRastekProc::TRastekProc(TComponent* Owner)
    : TRKAttachingComponent(Owner), undo_(std::make_unique<UndoStack>()), redo_(std::make_unique<UndoStack>()) {}

TRastekProc::~TRastekProc() {
  ClearAllUndo();
  ClearAllRedo();
}

TColor TRastekProc::GetBackground() const { return view_ ? view_->Background : background_; }

void TRastekProc::SetBackground(TColor Color) {
  if (view_) {
    view_->SetBackGround(Color);
  } else {
    background_ = Color;
  }
}

void TRastekProc::Update() { RefreshAttachment(false); }

bool TRastekProc::GetReSel(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2, TPoint*& PolySel,
                           std::int32_t& PolySelCount, TRKMask*& Mask) {
  RewrapAttachedBitmap();
  PolySelCount = 0;
  Mask = nullptr;
  x1 = 0;
  y1 = 0;
  x2 = raster_ ? raster_->Width : 0;
  y2 = raster_ ? raster_->Height : 0;
  auto* view = dynamic_cast<TRastekView*>(view_);
  if (!view) return false;
  Mask = &view->SelectionMask;
  if (!view->HasSelection) return false;
  if (!Mask->IsEmpty()) {
    // Cut to the image: a mask of another size must not reach past the raster.
    x1 = std::clamp(Mask->X1, 0, x2);
    y1 = std::clamp(Mask->Y1, 0, y2);
    // Mask->X2 is inclusive, hence the + 1. The starts are clamped first, while x2 and y2 still
    // hold the image size. At width 100, mask columns 90 to 120 give 90 and 100; a mask starting
    // at 150 gives 100 and 100, empty rather than reversed.
    x2 = std::clamp(Mask->X2 + 1, x1, x2);
    y2 = std::clamp(Mask->Y2 + 1, y1, y2);
  }
  PolySel = view->GetPolySelArray();
  PolySelCount = view->GetPolySelCount();
  return true;
}

TWorkerRect TRastekProc::SelectionRect(TRKMask*& Mask) {
  TWorkerRect r;
  std::int32_t polyCount = 0;
  TPoint* poly = nullptr;
  GetReSel(r.x1, r.y1, r.x2, r.y2, poly, polyCount, Mask);
  return r;
}

bool TRastekProc::PrepareOperation(std::initializer_list<TRKPixelFormat> Accepted) {
  if (!raster_) return false;
  RewrapAttachedBitmap();
  return Accepted.size() == 0 || std::find(Accepted.begin(), Accepted.end(), raster_->PixelFormat) != Accepted.end();
}

void TRastekProc::RunOperation(const std::string& Caption, std::initializer_list<TRKPixelFormat> Accepted,
                               const TRectWorker& Worker) {
  if (!PrepareOperation(Accepted)) return;
  if (AutoUndo) SaveUndoCaptioned(Caption, rkuImage);
  TRKMask* mask = nullptr;
  const TWorkerRect r = SelectionRect(mask);
  if (!mask || mask->IsEmpty()) {
    Worker(raster_, r.x1, r.y1, r.x2, r.y2);
  } else {
    // The worker sees only the selection's box; the mask decides which of its pixels go
    // back, copied (1 bit) or blended by weight (8 bits).
    TRKBitmap scratch;
    scratch.Allocate(r.x2 - r.x1, r.y2 - r.y1, raster_->PixelFormat);
    raster_->CopyRectTo(&scratch, r.x1, r.y1, 0, 0, scratch.Width, scratch.Height);
    Worker(&scratch, 0, 0, scratch.Width, scratch.Height);
    mask->CopyRKBitmap(raster_, &scratch, false, true, false);
  }
  Update();
}

