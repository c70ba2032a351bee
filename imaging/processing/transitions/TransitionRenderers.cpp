/*
 * Draws one frame of a transition per call, by blending, copying or scaling rows of the start and
 * end pictures into the frame rows. RenderTransition clamps the step and hands it to a short-lived
 * Renderer, whose switch turns it into a weight, an edge or a box for a few shared helpers. Mixes,
 * moves and shrinking boxes compute the frame afresh. Wipes, slides, growing boxes and the random
 * effects paint over what earlier calls left, so they need the same frame rows throughout, step 0
 * first and steps that do not fall.
 */
#include "imaging/processing/transitions/TransitionRenderers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/model/support/MathUtils.h"

namespace {

using Rows = std::vector<std::uint8_t*>;
// The shifts by 10 below divide by this 1024, so the two belong together. The 64-bit type, shared
// with s_, keeps products with widths and heights from overflowing.
constexpr std::int64_t kFull = kTransitionSteps;
constexpr std::int32_t kBoxSide = 8;
// The random effects reveal Step x (Step / kRevealDivisor) / 1024 units per row (points) or
// of the image (boxes) by the end.
constexpr double kRevealDivisor = 180;

class Renderer {
 public:
  Renderer(TTransitionPictures& p, std::int64_t step) : p_(p), s_(step), w_(p.Width), h_(p.Height) {}

  void Render(TRKTransitionType t) {
    switch (t) {
      case rkttNone: return;
      case rkttCrossDissolve: return Mix(p_.Start, nullptr, p_.End, nullptr, s_);
      case rkttFadeOut: return Mix(p_.Start, nullptr, {}, &p_.Background, s_);
      case rkttFadeIn: return Mix({}, &p_.Background, p_.End, nullptr, s_);
      case rkttFadeOutIn:
        // Steps 256 and 768 both mix half and half: 2 x 256 = 512 towards the background, then 2 x
        // 768 - 1024 = 512 away from it.
        if (s_ < kFull / 2) return Mix(p_.Start, nullptr, {}, &p_.Background, 2 * s_);
        return Mix({}, &p_.Background, p_.End, nullptr, 2 * s_ - kFull);
      case rkttLeftRight1: case rkttLeftRight2: {
        const auto x = static_cast<std::int32_t>((s_ * w_) >> 10);
        StartAtZero();
        Copy(p_.End, 0, 0, x, h_, 0, 0);
        // The line stands on the first column not yet revealed, so the next frame's copy covers it
        // once x has moved on.
        if (t == rkttLeftRight2) VerticalLine(x);
        return;
      }
      case rkttRightLeft1: case rkttRightLeft2: {
        const std::int32_t x = RoundD(w_ * static_cast<double>(kFull - s_) / kFull);
        StartAtZero();
        Copy(p_.End, x, 0, RoundD(static_cast<double>(s_) * w_ / kFull), h_, x, 0);
        if (t == rkttRightLeft2) VerticalLine(x);
        return;
      }
      case rkttUpDown1: case rkttUpDown2: {
        const std::int32_t y = RoundD(static_cast<double>(s_) * h_ / kFull);
        StartAtZero();
        Copy(p_.End, 0, 0, w_, y, 0, 0);
        if (t == rkttUpDown2) HorizontalLine(y);
        return;
      }
      case rkttDownUp1: case rkttDownUp2: {
        const std::int32_t y = RoundD(h_ * static_cast<double>(kFull - s_) / kFull);
        StartAtZero();
        Copy(p_.End, 0, y, w_, RoundD(static_cast<double>(s_) * h_ / kFull), 0, y);
        if (t == rkttDownUp2) HorizontalLine(y);
        return;
      }
      case rkttFromUpLeft: return Slide(-1, -1);
      case rkttFromUpRight: return Slide(1, -1);
      case rkttFromBottomLeft: return Slide(-1, 1);
      case rkttFromBottomRight: return Slide(1, 1);
      case rkttMoveLeftRight1: case rkttMoveLeftRight2: {
        const auto c = static_cast<std::int32_t>((s_ * w_) >> 10);
        // At step 256 and width 200, c is 50. Variant 1 shows the end picture's columns 150 to 199
        // at the left, so it moves in; variant 2 shows its columns 0 to 49, so it is uncovered in
        // place. The start picture is pushed right in both.
        return Columns(p_.End, t == rkttMoveLeftRight1 ? w_ - c : 0, c, p_.Start, 0);
      }
      case rkttMoveRightLeft1: case rkttMoveRightLeft2: {
        const auto c = static_cast<std::int32_t>(((kFull - s_) * w_) >> 10);
        return Columns(p_.Start, t == rkttMoveRightLeft1 ? w_ - c : 0, c, p_.End, 0);
      }
      case rkttMoveUpDown1: case rkttMoveUpDown2: {
        const auto c = static_cast<std::int32_t>((s_ * h_) >> 10);
        return RowsFrom(p_.End, t == rkttMoveUpDown1 ? h_ - c : 0, c, p_.Start, 0);
      }
      case rkttMoveDownUp1: case rkttMoveDownUp2: {
        const auto c = static_cast<std::int32_t>(((kFull - s_) * h_) >> 10);
        // The start picture moves up in both variants; the end picture follows it from its row 0
        // in variant 1 and is uncovered in place, from row c, in variant 2.
        return RowsFrom(p_.Start, h_ - c, c, p_.End, t == rkttMoveDownUp1 ? 0 : c);
      }
      case rkttRandomPoints: return RandomPoints();
      case rkttRandomBoxes: return RandomBoxes();
      case rkttCenter1: case rkttCenterZoom1: {
        StartAtZero();
        const Box b = CentredBox(s_);
        if (t == rkttCenter1) Copy(p_.End, b.x, b.y, b.w, b.h, b.x, b.y);
        else StretchInto(p_.End, b);
        return;
      }
      case rkttCenter2: case rkttCenterZoom2: {
        SetTo(p_.End);
        const Box b = CentredBox(kFull - s_);
        if (t == rkttCenter2) Copy(p_.Start, b.x, b.y, b.w, b.h, b.x, b.y);
        else StretchInto(p_.Start, b);
        return;
      }
    }
  }

 private:
  struct Box {
    std::int32_t x, y, w, h;
  };

  std::size_t RowBytes() const { return 3 * static_cast<std::size_t>(w_); }
  std::uint8_t* Pixel(const Rows& rows, std::int32_t x, std::int32_t y) const {
    return rows[static_cast<std::size_t>(y)] + 3 * static_cast<std::size_t>(x);
  }

  void SetTo(const Rows& source) {
    for (std::int32_t y = 0; y < h_; ++y) std::memcpy(p_.Frame[static_cast<std::size_t>(y)], source[static_cast<std::size_t>(y)], RowBytes());
  }
  void StartAtZero() {
    if (s_ == 0) SetTo(p_.Start);
  }

  // (a x (1024 - s) + b x s) >> 10 per byte, each side a picture or one colour.
  void Mix(const Rows& a, const TRGB* aColour, const Rows& b, const TRGB* bColour, std::int64_t s) {
    const std::int64_t r = kFull - s;
    // The colour is read as three bytes from b onward, matched to the picture bytes by i % 3. The
    // side with a colour gets an empty row list, which is therefore not indexed.
    const std::uint8_t* ac = aColour ? &aColour->b : nullptr;
    const std::uint8_t* bc = bColour ? &bColour->b : nullptr;
    for (std::int32_t y = 0; y < h_; ++y) {
      std::uint8_t* f = p_.Frame[static_cast<std::size_t>(y)];
      const std::uint8_t* pa = ac ? nullptr : a[static_cast<std::size_t>(y)];
      const std::uint8_t* pb = bc ? nullptr : b[static_cast<std::size_t>(y)];
      for (std::size_t i = 0; i < RowBytes(); ++i) {
        const std::int64_t va = ac ? ac[i % 3] : pa[i], vb = bc ? bc[i % 3] : pb[i];
        // Values 200 and 100 at s = 256 give (200 x 768 + 100 x 256) >> 10 = 175. The weights add
        // up to 1024, so the result stays within a byte.
        f[i] = static_cast<std::uint8_t>((va * r + vb * s) >> 10);
      }
    }
  }

  // A block of the source at (sx, sy) to (dx, dy) of the frame, cut to both.
  void Copy(const Rows& source, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h, std::int32_t dx,
            std::int32_t dy) {
    // Sliding in with dx = -150 at width 200 cuts 150 columns: sx becomes 150, dx 0 and w 50.
    // Negative starts are cut first, because the right and bottom limits depend on the moved
    // starts.
    const std::int32_t cutLeft = std::max({0, -sx, -dx}), cutTop = std::max({0, -sy, -dy});
    sx += cutLeft, dx += cutLeft, w -= cutLeft;
    sy += cutTop, dy += cutTop, h -= cutTop;
    w = std::min({w, w_ - sx, w_ - dx});
    h = std::min({h, h_ - sy, h_ - dy});
    if (w <= 0 || h <= 0) return;
    for (std::int32_t y = 0; y < h; ++y) std::memcpy(Pixel(p_.Frame, dx, dy + y), Pixel(source, sx, sy + y), 3 * static_cast<std::size_t>(w));
  }

  void Slide(std::int32_t xSign, std::int32_t ySign) {
    StartAtZero();
    const auto dx = static_cast<std::int32_t>(((kFull - s_) * w_) >> 10), dy = static_cast<std::int32_t>(((kFull - s_) * h_) >> 10);
    Copy(p_.End, 0, 0, w_, h_, xSign * dx, ySign * dy);
  }

  // Frame columns 0 .. c - 1 from `left` starting at column leftFrom, the rest from
  // `right` starting at column rightFrom.
  void Columns(const Rows& left, std::int32_t leftFrom, std::int32_t c, const Rows& right, std::int32_t rightFrom) {
    for (std::int32_t y = 0; y < h_; ++y) {
      std::memcpy(Pixel(p_.Frame, 0, y), Pixel(left, leftFrom, y), 3 * static_cast<std::size_t>(c));
      std::memcpy(Pixel(p_.Frame, c, y), Pixel(right, rightFrom, y), 3 * static_cast<std::size_t>(w_ - c));
    }
  }
  // Frame rows 0 .. c - 1 from `top` starting at row topFrom, the rest from `bottom`
  // starting at row bottomFrom.
  void RowsFrom(const Rows& top, std::int32_t topFrom, std::int32_t c, const Rows& bottom, std::int32_t bottomFrom) {
    for (std::int32_t y = 0; y < h_; ++y) {
      const std::uint8_t* from = y < c ? top[static_cast<std::size_t>(topFrom + y)] : bottom[static_cast<std::size_t>(bottomFrom + y - c)];
      std::memcpy(p_.Frame[static_cast<std::size_t>(y)], from, RowBytes());
    }
  }

  void VerticalLine(std::int32_t x) {
    if (x < 0 || x >= w_) return;
    for (std::int32_t y = 0; y < h_; ++y) *reinterpret_cast<TRGB*>(Pixel(p_.Frame, x, y)) = TRGB{0, 0, 255};
  }
  void HorizontalLine(std::int32_t y) {
    if (y < 0 || y >= h_) return;
    for (std::int32_t x = 0; x < w_; ++x) *reinterpret_cast<TRGB*>(Pixel(p_.Frame, x, y)) = TRGB{0, 0, 255};
  }

  Box CentredBox(std::int64_t d) const {
    // Width 200 at d = 512 gives x = 100 - 50 = 50 and w = 100.
    return {static_cast<std::int32_t>(w_ / 2 - ((d * (w_ / 2)) >> 10)), static_cast<std::int32_t>(h_ / 2 - ((d * (h_ / 2)) >> 10)),
            static_cast<std::int32_t>((d * w_) >> 10), static_cast<std::int32_t>((d * h_) >> 10)};
  }
  // The whole source, nearest neighbour, into the box of the frame.
  void StretchInto(const Rows& source, const Box& b) {
    if (b.w <= 0 || b.h <= 0) return;
    for (std::int32_t y = std::max(0, b.y); y < std::min(h_, b.y + b.h); ++y) {
      const auto sy = static_cast<std::int32_t>(std::int64_t{y - b.y} * h_ / b.h);
      for (std::int32_t x = std::max(0, b.x); x < std::min(w_, b.x + b.w); ++x) {
        // In a box 50 wide, offset 10 reads source column 10 x 200 / 50 = 40 for a width of 200.
        // Offsets stay below b.w, so sx stays below w_.
        const auto sx = static_cast<std::int32_t>(std::int64_t{x - b.x} * w_ / b.w);
        std::memcpy(Pixel(p_.Frame, x, y), Pixel(source, sx, sy), 3);
      }
    }
  }

  // How many more units to reveal now that the total is `total` at this step.
  std::int64_t NewlyRevealed(double units) {
    // 100 units give a total of 142 at step 512 and 569 at step 1024. Only the difference from the
    // stored total is drawn, so rounding does not add up over the frames.
    const auto total = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(s_) * units * (static_cast<double>(s_) / kRevealDivisor) / kFull));
    const std::int64_t fresh = total - p_.RevealedCount;
    p_.RevealedCount = total;
    return fresh;
  }
  void RandomPoints() {
    if (s_ == 0) return SetTo(p_.Start);
    const std::int64_t fresh = NewlyRevealed(w_);
    for (std::int32_t y = 0; y < h_; ++y)
      for (std::int64_t i = 0; i < fresh; ++i) {
        // Draws can hit columns already shown, so the total has to go well beyond the width to
        // reveal nearly all of a row. Pixel checks nothing: Random has to keep to 0 .. w_ - 1.
        const std::int32_t x = p_.Random(w_);
        std::memcpy(Pixel(p_.Frame, x, y), Pixel(p_.End, x, y), 3);
      }
  }
  void RandomBoxes() {
    if (s_ == 0) return SetTo(p_.Start);
    const std::int64_t fresh = NewlyRevealed(static_cast<double>((std::int64_t{w_} * h_) / 64));
    for (std::int64_t i = 0; i < fresh; ++i) {
      // Clearing the low three bits snaps to the grid of boxes, 13 to 8 for example; Copy cuts
      // boxes that pass the right or bottom edge.
      const std::int32_t x = p_.Random(w_) & ~(kBoxSide - 1);
      const std::int32_t y = p_.Random(h_) & ~(kBoxSide - 1);
      Copy(p_.End, x, y, kBoxSide, kBoxSide, x, y);
    }
  }

  // A reference, since RevealedCount has to outlive this one-frame object.
  TTransitionPictures& p_;
  std::int64_t s_;
  std::int32_t w_, h_;
};

}  // namespace

void RenderTransition(TRKTransitionType Transition, TTransitionPictures& Pictures, std::int32_t Step) {
  if (Pictures.Width <= 0 || Pictures.Height <= 0) return;
  // Outside 0 to 1024 the mixing weights and the column counts would leave their ranges.
  Renderer(Pictures, std::clamp(Step, 0, kTransitionSteps)).Render(Transition);
}
