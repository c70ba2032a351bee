// The single-image view's list of animated outlines: the selection's and any the view's
// user adds, edited through the view so that what shows follows at once.
#include <algorithm>

#include "imaging/views/single/RastekView.h"
#include "platform/ui/controls/ExtCtrls.h"

TRKAnimPoly* TRastekView::AnimPolygonNew(TColor Color1, TColor Color2, bool Animated, bool Sizeable) {
  auto poly = std::make_unique<TRKAnimPoly>();
  poly->Color1 = Color1;
  poly->Color2 = Color2;
  poly->Animated = Animated;
  poly->Sizeable = Sizeable;
  TRKAnimPoly* added = poly.get();
  ownPolygons_.push_back(std::move(poly));
  polygons_.push_back(added);
  UpdateAnimationTimer();
  return added;
}

void TRastekView::AnimPolygonDel(TRKAnimPoly* Poly) {
  const auto owned = std::find_if(ownPolygons_.begin(), ownPolygons_.end(),
                                  [Poly](const std::unique_ptr<TRKAnimPoly>& p) { return p.get() == Poly; });
  // The selection's outline lives as long as the view.
  if (owned == ownPolygons_.end()) return;
  polygons_.erase(std::find(polygons_.begin(), polygons_.end(), Poly));
  ownPolygons_.erase(owned);
  UpdateAnimationTimer();
  RepaintNow();
}

void TRastekView::AnimPolygonClear(TRKAnimPoly* Poly) {
  Poly->Points.clear();
  RepaintNow();
}

void TRastekView::AnimPolygonAddPt(TRKAnimPoly* Poly, std::int32_t X, std::int32_t Y) {
  AnimPolygonAddPtEx(Poly, X, Y);
  RepaintNow();
}

void TRastekView::AnimPolygonAddPtEx(TRKAnimPoly* Poly, std::int32_t X, std::int32_t Y) {
  AnimPolyAddPoint(*Poly, X, Y);
  HasSelection = true;
}

void TRastekView::AnimPolygonAddBreak(TRKAnimPoly* Poly) { AnimPolyAddBreak(*Poly); }

void TRastekView::AnimPolygonRemoveLast(TRKAnimPoly* Poly) {
  if (!AnimPolyRemoveLast(*Poly)) return;
  if (Poly->Points.empty()) {
    AnimPolygonClear(Poly);
  } else {
    RepaintNow();
  }
}

void TRastekView::AnimPolygonRemoveLastPoint(TRKAnimPoly* Poly) { AnimPolyRemoveLastPoint(*Poly); }

void TRastekView::AnimPolygonMove(TRKAnimPoly* Poly, std::int32_t DX, std::int32_t DY, std::int32_t Width,
                                  std::int32_t Height, bool Cut) {
  if (DX == 0 && DY == 0) return;
  // The repaint takes the old outline away.
  RepaintNow();
  AnimPolyMove(*Poly, DX, DY, Width, Height, Cut);
}
