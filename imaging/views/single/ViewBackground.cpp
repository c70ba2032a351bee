/*
 * Paints a view's background by writing bytes straight into the bitmap's rows. DrawViewBackground
 * turns away bitmaps it cannot write, builds one Painter around the target and the clip, and picks
 * the style; the styles are then composed of rectangle fills, thin lines or a vertical blend,
 * which the Painter cuts to its box. Hatches, squares and blends are placed by bitmap coordinates
 * and not by the clip, so a partial repaint joins up with the pixels around it. Only the crop
 * shadows go through the bitmap's canvas instead.
 */
#include "imaging/views/single/ViewBackground.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/support/ScreenValues.h"
#include "imaging/model/support/Shadows.h"
#include "imaging/views/single/LineSteps.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

constexpr std::int32_t kHatchPeriod = 8;
constexpr std::int32_t kShadowWidth = 5;
// The sunken edge: two rings, each darker above and left, lighter below and right.
constexpr TColor kOuterShadow = 0xA0A0A0;
constexpr TColor kOuterLight = 0xFFFFFF;
constexpr TColor kInnerShadow = 0x696969;
constexpr TColor kInnerLight = 0xE3E3E3;

struct Bgr {
  std::uint8_t b, g, r;
};

// A TColor keeps red in its lowest byte and blue in its third, so 0xFF0000 gives b = 255, g = 0, r
// = 0. ColorToRGB comes first because system colours such as clBtnFace hold a code, not colour
// bytes.
Bgr ToBgr(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// Inverting also flips the top byte; the mask clears it so that the result stays a plain colour
// when ToBgr resolves it again. For example, 0x0000FF (red) becomes 0xFFFF00.
TColor Complement(TColor color) { return ~ColorToRGB(color) & 0xFFFFFF; }

// Tells whether a pixel gets the line colour. Pixel (5, 3) is on a backward line, since 5 + 3 = 8,
// but not on a forward one, since 5 - 3 = 2. A negative x - y works too, because only a remainder
// of zero is tested.
bool OnHatch(TRKFillPattern pattern, std::int32_t x, std::int32_t y) {
  const bool horizontal = y % kHatchPeriod == 0;
  const bool vertical = x % kHatchPeriod == 0;
  const bool forward = (x - y) % kHatchPeriod == 0;
  const bool backward = (x + y) % kHatchPeriod == 0;
  switch (pattern) {
    case fpHorizontal: return horizontal;
    case fpVertical: return vertical;
    case fpFDiagonal: return forward;
    case fpBDiagonal: return backward;
    case fpCross: return horizontal || vertical;
    case fpDiagCross: return forward || backward;
    default: return true;
  }
}

// Pixel writes on a pf24bit or pf32bit bitmap (fourth byte 255), cut to the clip and to
// the bitmap.
class Painter {
 public:
  // The pixel size is 3 bytes for every format but pf32bit, so the caller must have ruled out
  // other formats.
  Painter(TBitmap& target, const TRect* clip) : target_(target), bytes_(target.PixelFormat() == pf32bit ? 4 : 3) {
    box_ = Rect(0, 0, target.Width(), target.Height());
    // A clip that misses the bitmap leaves a box whose edges are crossed; every drawing method
    // then finds no pixel inside it.
    if (clip) box_ = Rect(std::max(box_.Left, clip->Left), std::max(box_.Top, clip->Top),
                          std::min(box_.Right, clip->Right), std::min(box_.Bottom, clip->Bottom));
  }

  void Fill(TRect r, TColor color, TRKFillPattern pattern = fpSolid) {
    r = Cut(r);
    if (r.Left >= r.Right) return;
    const Bgr line = ToBgr(color);
    const Bgr gap = ToBgr(Complement(color));
    // One span is laid out and copied down the rows that share it: all of them when solid.
    std::vector<std::uint8_t> span(static_cast<std::size_t>(r.Right - r.Left) * bytes_);
    // Rows are never negative, so -1 matches no key and the first row always lays out the span.
    std::int32_t laidFor = -1;
    for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
      // A hatch's key changes with each row, so its span is laid out anew every time.
      const std::int32_t key = pattern == fpSolid ? 0 : y % kHatchPeriod;
      if (key != laidFor) {
        // The hatch test takes the bitmap's x, while the span is indexed from 0 at r.Left.
        for (std::int32_t x = r.Left; x < r.Right; ++x) Put(span.data(), x - r.Left, OnHatch(pattern, x, y) ? line : gap);
        laidFor = key;
      }
      std::memcpy(Row(y) + bytes_ * std::ptrdiff_t{r.Left}, span.data(), span.size());
    }
  }

  // Points outside the box are dropped here, which lets Line take ends beyond the bitmap.
  void Pixel(std::int32_t x, std::int32_t y, const Bgr& c) {
    if (x >= box_.Left && x < box_.Right && y >= box_.Top && y < box_.Bottom) Put(Row(y), x, c);
  }

  void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor color) {
    const Bgr c = ToBgr(color);
    ForEachLinePixel(x1, y1, x2, y2, [&](std::int32_t x, std::int32_t y) { Pixel(x, y, c); });
  }

  // The weights follow the bitmap's full height, not the clip's. With 101 rows span is 100, and a
  // channel going from 0 to 255 is 12750 / 100 = 127 at row 50.
  void Gradient(TColor top, TColor bottom) {
    const Bgr a = ToBgr(top), b = ToBgr(bottom);
    // The minimum of 1 avoids a division by zero on a one-row bitmap, which then gets the top
    // colour.
    const std::int32_t span = std::max(target_.Height() - 1, 1);
    const auto mix = [span](std::uint8_t from, std::uint8_t to, std::int32_t y) {
      return static_cast<std::uint8_t>((from * (span - y) + to * y) / span);
    };
    for (std::int32_t y = box_.Top; y < box_.Bottom; ++y) {
      const Bgr c{mix(a.b, b.b, y), mix(a.g, b.g, y), mix(a.r, b.r, y)};
      std::uint8_t* row = Row(y);
      for (std::int32_t x = box_.Left; x < box_.Right; ++x) Put(row, x, c);
    }
  }

 private:
  TRect Cut(const TRect& r) const {
    TRect c = Rect(std::max(r.Left, box_.Left), std::max(r.Top, box_.Top), std::min(r.Right, box_.Right),
                   std::min(r.Bottom, box_.Bottom));
    // An overlap empty in either direction becomes all zeros, so Fill needs to test only the width
    // before it sizes its span.
    if (c.Left >= c.Right || c.Top >= c.Bottom) c = Rect(0, 0, 0, 0);
    return c;
  }
  std::uint8_t* Row(std::int32_t y) { return static_cast<std::uint8_t*>(target_.ScanLine(y)); }
  void Put(std::uint8_t* row, std::int32_t x, const Bgr& c) const {
    std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * bytes_;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
    if (bytes_ == 4) p[3] = 255;
  }

  TBitmap& target_;
  int bytes_;
  TRect box_;
};

// The top left square takes the complement. Squares may hang over the right and bottom edges,
// where Fill cuts them: at size 16 and width 40 the third is 8 pixels wide.
void Chessboard(Painter& painter, const TRKBackgroundParams& p, std::int32_t w, std::int32_t h) {
  // A size of 0 or below would never advance across the bitmap.
  const std::int32_t size = std::max(p.ChessboardSize, 1);
  const TColor first = Complement(p.Background);
  const TColor second = ColorToRGB(p.Background);
  // Each row's starting colour is kept apart from the running one; otherwise an even number of
  // squares across would give stripes.
  bool rowStartsFirst = true;
  for (std::int32_t y = 0; y < h; y += size) {
    bool squareFirst = rowStartsFirst;
    for (std::int32_t x = 0; x < w; x += size) {
      painter.Fill(Rect(x, y, x + size, y + size), squareFirst ? first : second, p.ChessboardPattern);
      squareFirst = !squareFirst;
    }
    rowStartsFirst = !rowStartsFirst;
  }
}

// The light sides are drawn after the dark ones and so own the top right and bottom left corners.
// The rectangle then shrinks by one pixel on each side, which puts the second ring just inside the
// first.
void SunkenEdge(Painter& painter, TRect r) {
  for (const auto& [shadow, light] : {std::pair{kOuterShadow, kOuterLight}, std::pair{kInnerShadow, kInnerLight}}) {
    painter.Fill(Rect(r.Left, r.Top, r.Right, r.Top + 1), shadow);
    painter.Fill(Rect(r.Left, r.Top, r.Left + 1, r.Bottom), shadow);
    painter.Fill(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), light);
    painter.Fill(Rect(r.Right - 1, r.Top, r.Right, r.Bottom), light);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}

// An image area under 2 pixels in either direction, such as an empty one, gets neither edge nor
// shadow.
bool FramesImage(const TRect& area) { return area.Right - area.Left >= 2 && area.Bottom - area.Top >= 2; }

TRKFillPattern HatchOf(TRKBackgroundStyle style) {
  switch (style) {
    case rkbsHorizontal: return fpHorizontal;
    case rkbsVertical: return fpVertical;
    case rkbsFDiagonal: return fpFDiagonal;
    case rkbsBDiagonal: return fpBDiagonal;
    case rkbsCross: return fpCross;
    case rkbsDiagCross: return fpDiagCross;
    default: return fpSolid;
  }
}

}  // namespace

void DrawViewBackground(TBitmap& Target, const TRKBackgroundParams& Params, const TRect& ImageArea, const TRect* Clip) {
  // Painter assumes 3 or 4 bytes per pixel and existing rows, so any other bitmap is left
  // unchanged.
  if ((Target.PixelFormat() != pf24bit && Target.PixelFormat() != pf32bit) || Target.Empty()) return;
  const std::int32_t w = Target.Width(), h = Target.Height();
  const TRect whole = Rect(0, 0, w, h);
  Painter painter(Target, Clip);
  switch (Params.Style) {
    case rkbsChessboard:
      Chessboard(painter, Params, w, h);
      break;
    case rkbsDiagonals:
      painter.Fill(whole, Params.Background);
      painter.Line(0, 0, w, h, Complement(Params.Background));
      painter.Line(w, 0, 0, h, Complement(Params.Background));
      break;
    case rkbsCropped:
      painter.Fill(whole, clBtnFace);
      if (FramesImage(ImageArea)) {
        // The two rings take 2 pixels, so they stay clear of the image while gEdgeX and gEdgeY are
        // at least 2.
        SunkenEdge(painter, Rect(ImageArea.Left - gEdgeX, ImageArea.Top - gEdgeY, ImageArea.Right + gEdgeX,
                                 ImageArea.Bottom + gEdgeY));
      }
      break;
    case rkbsCropShadow:
      painter.Fill(whole, clBtnFace);
      if (FramesImage(ImageArea)) {
        // The shadows lie outside the image, so drawing them whole changes nothing it shows.
        TCanvas& canvas = *Target.Canvas();
        const TRect& a = ImageArea;
        // The strips meet at the lower right corner: for an image ending at (100, 80) both cover x
        // 100 to 104 and y 80 to 83, ends excluded.
        RKRightShadow(canvas, a.Right, a.Top, a.Right + kShadowWidth, a.Bottom + 3, rkstSmooth1);
        RKBottomShadow(canvas, a.Left, a.Bottom, a.Right + kShadowWidth - 1, a.Bottom + kShadowWidth, rkstSmooth1);
      }
      break;
    case rkbsGradient:
      painter.Gradient(Params.Background, Params.GradientEndColor);
      break;
    default:
      // The solid style and the six hatches share this path, as HatchOf maps anything that is no
      // hatch to fpSolid.
      painter.Fill(whole, Params.Background, HatchOf(Params.Style));
      break;
  }
}
