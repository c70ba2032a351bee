#include "imaging/processing/geometry/ShearRotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/NearestRotate.h"
#include "imaging/processing/geometry/QuarterTurn.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

// Blends samples in 12-bit fixed point, rounding halves up. The sum is rounded once:
// rounding a sum that already carries its half would brighten every odd value by one
// level, the background included.
template <typename S>
S Blend(S Prev, S Cur, std::int32_t f, std::int32_t g) {
  constexpr std::int32_t kLargest = std::numeric_limits<S>::max();
  return static_cast<S>(std::clamp((Prev * f + Cur * g + 2048) >> 12, 0, kLargest));
}

// The sizes of the three shears of a W0 x H0 raster by a (degrees, 0 < |a| <= 45).
struct ShearPlan {
  bool Positive = false;
  double t = 0;  // |tan(a / 2)|, the horizontal shears' slope
  double s = 0;  // |sin a|, the vertical shear's slope
  std::int32_t W0 = 0, H0 = 0, W1 = 0, H2 = 0, W2 = 0, dx = 0, dy = 0;
  double ProgressUnit = 0;

  ShearPlan(double a, std::int32_t Width, std::int32_t Height) : Positive(a > 0), W0(Width), H0(Height) {
    const double th = a * std::numbers::pi / 180;
    t = std::fabs(std::sin(th / 2) / std::cos(th / 2));
    s = std::fabs(std::sin(th));
    W1 = RoundD(H0 * t + W0 + 1);
    dy = RoundD((W1 - W0) * s);
    const std::int32_t h1 = RoundD(W1 * s + H0 + 1);
    dx = RoundD((h1 - H0 - dy) * t);
    H2 = h1 - 2 * dy;
    W2 = RoundD(H2 * t + W1 + 1 - 2 * dx);
    ProgressUnit = 100.0 / (H0 + W1 + H2);
  }
};

// Pixels of C samples of type S, as rows hold them.
template <typename S, std::int32_t C>
struct PixelOf {
  static constexpr std::int32_t Bytes = C * static_cast<std::int32_t>(sizeof(S));
  using Background = std::array<std::uint8_t, Bytes>;
};

// One pixel of a shifted line of Count pixels, Stride bytes apart from Base: the line's
// pixel Index when it lands here, blended with the one before it when that landed too
// (Landed); one past the end, the last pixel blended with the background.
template <typename S, std::int32_t C>
struct LineSampler {
  static constexpr std::int32_t Bytes = PixelOf<S, C>::Bytes;
  const std::uint8_t* Background;
  bool AntiAlias;
  std::int32_t Count;
  std::ptrdiff_t Stride;

  void Sample(std::uint8_t* Out, const std::uint8_t* Base, std::int32_t Index, bool Landed, std::int32_t f) const {
    const bool inside = Index >= 0 && Index < Count;
    if (!AntiAlias || !(inside || (Index == Count && f > 0))) {
      std::memcpy(Out, inside ? Pixel(Base, Index) : Background, Bytes);
      return;
    }
    const std::uint8_t* prev = Index >= 1 && Landed ? Pixel(Base, Index - 1) : Background;
    const std::uint8_t* cur = inside ? Pixel(Base, Index) : Background;
    for (std::int32_t k = 0; k < Bytes; k += sizeof(S)) {
      S p, c;
      std::memcpy(&p, prev + k, sizeof(S));
      std::memcpy(&c, cur + k, sizeof(S));
      const S blended = Blend(p, c, f, 4096 - f);
      std::memcpy(Out + k, &blended, sizeof(S));
    }
  }
  const std::uint8_t* Pixel(const std::uint8_t* Base, std::int32_t Index) const { return Base + Index * Stride; }
};

class ProgressSteps {
 public:
  ProgressSteps(const TRKProgressEvent& OnProgress, TObject* Sender, double Unit)
      : onProgress_(OnProgress), sender_(Sender), unit_(Unit) {}
  // Reports Trunc((Base + i) x Unit) for the units i not reported yet, up to Done - 1.
  std::function<void(std::int32_t)> Pass(std::int32_t Base) {
    if (!onProgress_) return {};
    next_ = 0;
    return [this, Base](std::int32_t done) {
      for (; next_ < done; ++next_) onProgress_(sender_, static_cast<std::int32_t>((Base + next_) * unit_));
    };
  }

 private:
  const TRKProgressEvent& onProgress_;
  TObject* sender_;
  double unit_;
  std::int32_t next_ = 0;
};

// A horizontal shear: row y of Rows moves right by y t (or (Rows - y) t for negative
// angles) less Less, from In(y), Count pixels, into Out(y), Width pixels.
template <typename S, std::int32_t C>
void ShearRows(const ShearPlan& Plan, LineSampler<S, C> Sampler, std::int32_t Count, std::int32_t Rows,
               std::int32_t Width, std::int32_t Less, bool TruncateFraction, bool Concurrent,
               const std::function<const std::uint8_t*(std::int32_t)>& In,
               const std::function<std::uint8_t*(std::int32_t)>& Out, const std::function<void(std::int32_t)>& Done) {
  Sampler.Count = Count;
  RunRowBands(
      Rows, Concurrent,
      [&](std::int32_t y0, std::int32_t y1) {
        for (std::int32_t y = y0; y < y1; ++y) {
          const double offset = Plan.Positive ? y * Plan.t : (Rows - y) * Plan.t;
          const std::int32_t n = RoundD(offset);
          const double fraction = (offset - n) * 4096;
          const std::int32_t f = TruncateFraction ? static_cast<std::int32_t>(std::trunc(fraction)) : RoundD(fraction);
          const std::int32_t shift = n - Less;
          const std::uint8_t* in = In(y);
          std::uint8_t* out = Out(y);
          for (std::int32_t c = 0; c < Width; ++c) Sampler.Sample(out + c * Sampler.Bytes, in, c - shift, c >= 1, f);
        }
      },
      Done);
}

template <typename S, std::int32_t C>
void ShearRotate(TRKBitmap* Bitmap, double Angle, bool AntiAlias, const typename PixelOf<S, C>::Background& Background,
                 const TRKProgressEvent& OnProgress, TObject* Sender) {
  constexpr std::int32_t P = PixelOf<S, C>::Bytes;
  if (Angle == 0 || Bitmap->Width <= 0 || Bitmap->Height <= 0) return;
  double a = std::fmod(std::trunc(Angle * 1000), 360000.0) / 1000;
  // Infinite angles, and those whose thousandths are, have no direction.
  if (!std::isfinite(a)) return;
  std::int32_t turns = 0;
  while (a > 45) a -= 90, ++turns;
  while (a < -45) a += 90, --turns;
  TRKBitmap turned;
  TRKBitmap* source = Bitmap;
  switch ((turns % 4 + 4) % 4) {
    case 1: _Rot90Ex(Bitmap, &turned); source = &turned; break;
    case 2: RotateHalfTurn(Bitmap, &turned); source = &turned; break;
    case 3: _Rot90oEx(Bitmap, &turned); source = &turned; break;
    default: break;
  }
  if (a == 0) {
    if (source != Bitmap) Bitmap->AssignImage(source);
    return;
  }

  const ShearPlan plan(a, source->Width, source->Height);
  const std::uint8_t* bg = Background.data();
  const LineSampler<S, C> sampler{bg, AntiAlias, 0, P};
  ProgressSteps progress(OnProgress, Sender, plan.ProgressUnit);
  const auto rowBytes1 = static_cast<std::size_t>(plan.W1) * P;
  std::vector<std::uint8_t> first(rowBytes1 * static_cast<std::size_t>(plan.H0));
  std::vector<std::uint8_t> second(rowBytes1 * static_cast<std::size_t>(plan.H2));

  // First shear: row y moves right by y t (or (H0 - y) t for negative angles); its fraction
  // is truncated, those of the other shears rounded.
  ShearRows<S, C>(
      plan, sampler, plan.W0, plan.H0, plan.W1, 0, true, RowsReachableConcurrently(source),
      [&](std::int32_t y) { return source->GetScanLine(y); },
      [&](std::int32_t y) { return first.data() + rowBytes1 * static_cast<std::size_t>(y); }, progress.Pass(0));

  // Second shear: column x moves down by (W1 - x) s (or x s), less dy.
  std::vector<std::int32_t> shift(plan.W1), frac(plan.W1);
  for (std::int32_t x = 0; x < plan.W1; ++x) {
    const double offset = plan.Positive ? (plan.W1 - x) * plan.s : x * plan.s;
    const std::int32_t n = RoundD(offset);
    frac[x] = RoundD((offset - n) * 4096);
    shift[x] = n - plan.dy;
  }
  {
    LineSampler<S, C> columns = sampler;
    columns.Count = plan.H0;
    columns.Stride = static_cast<std::ptrdiff_t>(rowBytes1);
    RunRowBands(
        plan.W1, true,
        [&](std::int32_t x0, std::int32_t x1) {
          for (std::int32_t r = 0; r < plan.H2; ++r) {
            std::uint8_t* out = second.data() + rowBytes1 * static_cast<std::size_t>(r);
            for (std::int32_t x = x0; x < x1; ++x) {
              columns.Sample(out + x * P, first.data() + x * P, r - shift[x], r >= 1, frac[x]);
            }
          }
        },
        progress.Pass(plan.H0));
  }

  // Third shear: row y moves right by y t (or (H2 - y) t), less dx, into the raster.
  std::vector<TRGB> palette;
  for (std::int32_t i = 0; i < Bitmap->GetPaletteLength(); ++i) palette.push_back(Bitmap->GetPalette(i));
  const TRKPixelFormat format = Bitmap->PixelFormat;
  Bitmap->RemoveAlphaChannel();
  Bitmap->Allocate(plan.W2, plan.H2, format);
  for (std::size_t i = 0; i < palette.size(); ++i) Bitmap->SetPalette(static_cast<std::int32_t>(i), palette[i]);
  ShearRows<S, C>(
      plan, sampler, plan.W1, plan.H2, plan.W2, plan.dx, false, RowsReachableConcurrently(Bitmap),
      [&](std::int32_t y) { return second.data() + rowBytes1 * static_cast<std::size_t>(y); },
      [&](std::int32_t y) { return Bitmap->GetScanLine(y); }, progress.Pass(plan.H0 + plan.W1));
  Bitmap->Full = false;
}

}  // namespace

void _RotateEx(TRKBitmap* Bitmap, double Angle, bool AntiAlias, TRGB Background, const TRKProgressEvent& OnProgress,
               TObject* Sender) {
  if (Angle == 0) return;
  if (Bitmap->PixelFormat == rk1g) {
    TProgressRec progress;
    progress.OnProgress = OnProgress;
    progress.Sender = Sender;
    const bool setBits = Background.r != 0 && Background.g != 0 && Background.b != 0;
    _rotate1bitEx(Bitmap, Angle, setBits ? 1 : 0, progress);
    return;
  }
  if (Bitmap->PixelFormat != rk24RGB) return;
  ShearRotate<std::uint8_t, 3>(Bitmap, Angle, AntiAlias, {Background.b, Background.g, Background.r}, OnProgress,
                               Sender);
}

void _RotateEx8(TRKBitmap* Bitmap, double Angle, bool AntiAlias, std::int32_t Background,
                const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap->PixelFormat != rk8g && Bitmap->PixelFormat != rk8p) return;
  ShearRotate<std::uint8_t, 1>(Bitmap, Angle, AntiAlias, {static_cast<std::uint8_t>(Background)}, OnProgress, Sender);
}

void _RotateEx16(TRKBitmap* Bitmap, double Angle, bool AntiAlias, std::uint16_t Background,
                 const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (Bitmap->PixelFormat != rk16g) return;
  PixelOf<std::uint16_t, 1>::Background background;
  std::memcpy(background.data(), &Background, sizeof Background);
  ShearRotate<std::uint16_t, 1>(Bitmap, Angle, AntiAlias, background, OnProgress, Sender);
}
