/*
 * Applies the raster turning functions to framework bitmaps by wrapping each bitmap in a TRKBitmap
 * for the length of the call. TurnBitmap does this for both quarter turns, which it takes as a
 * function pointer.
 */
#include "imaging/processing/geometry/BitmapTurn.h"

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/geometry/NearestRotate.h"
#include "imaging/processing/geometry/QuarterTurn.h"
#include "platform/gfx/Bitmap.h"

namespace {

void TurnBitmap(TBitmap* Source, TBitmap* Dest, void (*Turn)(TRKBitmap*, TRKBitmap*)) {
  // A bitmap is not turned onto itself, as the turn would write over pixels it has yet to read.
  if (Source == Dest || Source->PixelFormat() != pf24bit || Source->Empty()) return;
  Dest->SetPixelFormat(pf24bit);
  TRKBitmap from, to;
  from.EncapsulateTBitmap(Source, true);
  to.EncapsulateTBitmap(Dest, true);
  Turn(&from, &to);
}

}  // namespace

void _Rot90(TBitmap* Source, TBitmap* Dest) { TurnBitmap(Source, Dest, _Rot90Ex); }

void _Rot90o(TBitmap* Source, TBitmap* Dest) { TurnBitmap(Source, Dest, _Rot90oEx); }

void _rotate1bit(TBitmap* Bitmap, double Angle, std::int32_t Background, TProgressRec& Progress) {
  if (Bitmap->PixelFormat() != pf1bit || Bitmap->Empty()) return;
  TRKBitmap wrapper;
  wrapper.EncapsulateTBitmap(Bitmap, true);
  _rotate1bitEx(&wrapper, Angle, Background, Progress);
}
