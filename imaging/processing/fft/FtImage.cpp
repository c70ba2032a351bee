/*
 * Turns a raster into frequency planes, lets coefficients be zeroed there, and turns the planes
 * back into a raster. BuildFT centres the image on a black square and stores one transformed plane
 * per channel in planes_. HiPass, LoPass and ClearZone then change those planes in place through
 * ForEachCoefficient, while GetFTImage and BuildBitmap only read them. BuildFT or Assign has to
 * come first, since without planes the filters have nothing to act on and no picture is drawn.
 */
#include "imaging/processing/fft/FtImage.h"

#include <algorithm>
#include <cmath>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/fft/Fft.h"

namespace {

// Byte of each channel in a 24-bit pixel: red, green, blue; grey is computed.
constexpr std::array<std::int32_t, 3> kChannelByte{2, 1, 0};

// Doubles from 1, so an image of 600 x 400 gets 1024 and an empty one gets 1.
std::int32_t SquareSide(std::int32_t width, std::int32_t height) {
  std::int32_t n = 1;
  while (n < std::max(width, height)) n *= 2;
  return n;
}

// One object spans all planes of a run: PlaneDone moves the base up by a whole plane, so
// Transform2D must be given the same object for each plane in turn.
class TransformProgress {
 public:
  // Keeps a reference to the event, which must outlive this object. With 3 planes of 1024 columns
  // a column is worth 100 / 3072 percent, so column 0 of the second plane reports 33.
  TransformProgress(const TRKProgressEvent& OnProgress, TObject* Sender, std::int32_t Planes, std::int32_t N)
      : onProgress_(OnProgress), sender_(Sender), n_(N), unit_(100.0 / (Planes * N)) {}
  // The row pass reports nothing. As j ends at n - 1, the last report stays below 100: it is 99
  // for one plane of 1024.
  void ColumnDone(std::int32_t j) const {
    if (onProgress_) onProgress_(sender_, static_cast<std::int32_t>(unit_ * j + unit_ * planesDone_ * n_));
  }
  void PlaneDone() { ++planesDone_; }

 private:
  const TRKProgressEvent& onProgress_;
  TObject* sender_;
  std::int32_t n_;
  double unit_;
  std::int32_t planesDone_ = 0;
};

// Transforms the rows, then the columns, in place. Direction is -1 for the forward transform and 1
// for the inverse.
void Transform2D(TRKComplexPlane& plane, const TRKFft& fft, std::int32_t Direction, TransformProgress& progress) {
  const std::int32_t n = plane.size;
  for (std::int32_t y = 0; y < n; ++y) fft.Transform(plane.Row(y), Direction);
  // The transform wants n real parts followed by n imaginary parts in one run, as a plane row has
  // them, so each column is gathered here and scattered back afterwards.
  std::vector<float> column(2 * static_cast<std::size_t>(n));
  for (std::int32_t x = 0; x < n; ++x) {
    for (std::int32_t y = 0; y < n; ++y)
      column[static_cast<std::size_t>(y)] = plane.Row(y)[x], column[static_cast<std::size_t>(n + y)] = plane.Row(y)[n + x];
    fft.Transform(column.data(), Direction);
    for (std::int32_t y = 0; y < n; ++y)
      plane.Row(y)[x] = column[static_cast<std::size_t>(y)], plane.Row(y)[n + x] = column[static_cast<std::size_t>(n + y)];
    progress.ColumnDone(x);
  }
  progress.PlaneDone();
}

// Channel 3 is grey. Its weights add up to 100, so the result fits a byte: red 200, green 100,
// blue 50 give 11700 / 100 = 117.
std::uint8_t SampleOf(const std::uint8_t* pixel, std::int32_t channel) {
  if (channel < 3) return pixel[kChannelByte[static_cast<std::size_t>(channel)]];
  return static_cast<std::uint8_t>((21 * pixel[2] + 71 * pixel[1] + 8 * pixel[0]) / 100);
}

// The channel of the centred image on a black square, scaled to 0 .. 1 by its largest
// value, with every coefficient where row + column is odd negated: that moves the zero
// frequency of the forward transform to the centre.
void LoadCentred(TRKComplexPlane& plane, TRKBitmap& Source, std::int32_t ox, std::int32_t oy, std::int32_t channel) {
  // Starting at 1 keeps an all-black channel from dividing by zero. It changes no other channel,
  // because samples are whole numbers.
  float largest = 1;
  for (std::int32_t y = 0; y < Source.Height; ++y) {
    const std::uint8_t* p = Source.GetScanLine(y);
    for (std::int32_t x = 0; x < Source.Width; ++x, p += 3) {
      const float v = SampleOf(p, channel);
      // Places outside the image keep the zeros the plane was created with, which makes the black
      // border.
      plane.Row(y + oy)[x + ox] = v;
      largest = std::max(largest, v);
    }
  }
  const std::int32_t n = plane.size;
  for (std::int32_t y = 0; y < n; ++y) {
    float* row = plane.Row(y);
    for (std::int32_t x = 0; x < n; ++x) row[x] = ((x + y) % 2 == 1 ? -row[x] : row[x]) / largest;
  }
}

// Log-magnitude of the plane into one byte of every pixel, stretched to 0 .. 255.
void SpectrumInto(const TRKComplexPlane& plane, TRKBitmap& Bitmap, const std::vector<std::int32_t>& bytes) {
  const std::int32_t n = plane.size;
  std::vector<double> v(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  double largest = -1e20, smallest = 1e20;
  for (std::int32_t y = 0; y < n; ++y) {
    // Row is not a const method, so the address is worked out by hand for this const plane.
    const float* row = plane.values.data() + static_cast<std::size_t>(y) * 2 * static_cast<std::size_t>(n);
    for (std::int32_t x = 0; x < n; ++x) {
      const double m = std::sqrt(static_cast<double>(row[x]) * row[x] + static_cast<double>(row[n + x]) * row[n + x]);
      // This is half the logarithm of the magnitude. A zero coefficient would give minus infinity
      // and spoil the stretch, so it counts as 0, like a magnitude of 1.
      const double value = m == 0 ? 0 : std::log(std::sqrt(m));
      v[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)] = value;
      largest = std::max(largest, value), smallest = std::min(smallest, value);
    }
  }
  if (smallest > -0.00001 && smallest < 0.00001) smallest = 0;
  // A flat plane gets scale 0 instead of a division by zero. With values from -2 to 3 the scale is
  // 51, and a value of 0 becomes 102.
  const double scale = largest == smallest ? 0 : 255 / (largest - smallest);
  for (std::int32_t y = 0; y < n; ++y) {
    std::uint8_t* out = Bitmap.GetScanLine(y);
    for (std::int32_t x = 0; x < n; ++x) {
      const double value = v[static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x)];
      const auto b = static_cast<std::uint8_t>(blimit(static_cast<std::int32_t>(std::trunc((value - smallest) * scale))));
      for (const std::int32_t at : bytes) out[3 * x + at] = b;
    }
  }
}

// The absolute real parts of the inverse transform, stretched to 0 .. 255.
void InverseInto(const TRKComplexPlane& plane, TRKBitmap& Bitmap, std::int32_t ox, std::int32_t oy,
                 const std::vector<std::int32_t>& bytes, TransformProgress& progress) {
  // The transform overwrites its input, so it runs on a copy and the stored coefficients can be
  // filtered further. The copy costs a second plane of memory during the call.
  TRKComplexPlane copy = plane;
  const std::int32_t n = copy.size;
  Transform2D(copy, TRKFft(n), 1, progress);
  // The extremes cover the whole square, border included, so what a filter leaves outside the
  // image also affects the stretch.
  float largest = std::fabs(copy.Row(0)[0]), smallest = largest;
  for (std::int32_t y = 0; y < n; ++y)
    for (std::int32_t x = 0; x < n; ++x) {
      float& v = copy.Row(y)[x];
      // LoadCentred negated every other sample and the inverse transform returns those signs; the
      // absolute value drops them.
      v = std::fabs(v);
      largest = std::max(largest, v), smallest = std::min(smallest, v);
    }
  const float scale = largest == smallest ? 0 : 255 / (largest - smallest);
  for (std::int32_t y = 0; y < Bitmap.Height; ++y) {
    std::uint8_t* out = Bitmap.GetScanLine(y);
    // Undoes the centring: image pixel 0, 0 lies at ox, oy in the square.
    const float* row = copy.Row(y + oy);
    for (std::int32_t x = 0; x < Bitmap.Width; ++x) {
      const auto b = static_cast<std::uint8_t>(std::clamp((row[x + ox] - smallest) * scale, 0.0f, 255.0f));
      for (const std::int32_t at : bytes) out[3 * x + at] = b;
    }
  }
}

}  // namespace

TRKComplexPlane::TRKComplexPlane(std::int32_t Size)
    : size(Size), values(2 * static_cast<std::size_t>(Size) * static_cast<std::size_t>(Size)) {}

TRKFtImage::TRKFtImage() = default;
TRKFtImage::~TRKFtImage() = default;

// Drops only the planes; the sizes and ImageType stay. Pointers handed out by GetComplexImage
// dangle afterwards.
void TRKFtImage::FreeAll() {
  for (auto& plane : planes_) plane.reset();
}

void TRKFtImage::Assign(const TRKFtImage& Source) {
  // Without this test FreeAll would destroy the very planes to be copied.
  if (&Source == this) return;
  FreeAll();
  ImageSize = Source.ImageSize;
  OffsetX = Source.OffsetX, OffsetY = Source.OffsetY;
  OrigWidth = Source.OrigWidth, OrigHeight = Source.OrigHeight;
  OnProgress = Source.OnProgress;
  ImageType = Source.ImageType;
  for (std::size_t i = 0; i < planes_.size(); ++i)
    if (Source.planes_[i]) planes_[i] = std::make_unique<TRKComplexPlane>(*Source.planes_[i]);
}

void TRKFtImage::BuildFT(TRKBitmap* Bitmap, TRKFtImageType Type) {
  // Clearing comes before the tests, so that a refused bitmap does not leave the previous
  // transform behind.
  FreeAll();
  ImageType = rkitUnknown;
  ImageSize = OrigWidth = OrigHeight = OffsetX = OffsetY = 0;
  if (!Bitmap || (Bitmap->PixelFormat != rk24RGB && Bitmap->PixelFormat != rknull)) return;
  const std::int32_t w = std::max(Bitmap->Width, 0), h = std::max(Bitmap->Height, 0);
  if (std::max(w, h) > kMaxFtImageSize) return;
  const std::int32_t n = SquareSide(w, h);
  ImageType = Type;
  OrigWidth = w, OrigHeight = h;
  ImageSize = n;
  // An odd remainder rounds down: width 5 in a square of 8 gives OffsetX 1, with one black column
  // on the left and two on the right.
  OffsetX = (n - w) / 2, OffsetY = (n - h) / 2;
  std::vector<Channel> channels;
  if (Type == rkitRGB) channels = {chRed, chGreen, chBlue};
  else if (Type == rkitGrayscale) channels = {chGray};
  const TRKFft fft(n);
  // rkitUnknown has no channels; counting at least one plane avoids a division by zero in the
  // progress step.
  TransformProgress progress(OnProgress, this, static_cast<std::int32_t>(std::max<std::size_t>(1, channels.size())), n);
  for (const Channel c : channels) {
    auto plane = std::make_unique<TRKComplexPlane>(n);
    if (w > 0 && h > 0) LoadCentred(*plane, *Bitmap, OffsetX, OffsetY, c);
    Transform2D(*plane, fft, -1, progress);
    planes_[c] = std::move(plane);
  }
}

void TRKFtImage::GetFTImage(TRKBitmap* Bitmap) const {
  if (!Bitmap) return;
  Bitmap->Allocate(ImageSize, ImageSize, rk24RGB);
  if (ImageType == rkitRGB) {
    for (const Channel c : {chRed, chGreen, chBlue})
      if (planes_[c]) SpectrumInto(*planes_[c], *Bitmap, {kChannelByte[c]});
  } else if (ImageType == rkitGrayscale && planes_[chGray]) {
    SpectrumInto(*planes_[chGray], *Bitmap, {0, 1, 2});
  }
}

void TRKFtImage::BuildBitmap(TRKBitmap* Bitmap) const {
  if (!Bitmap) return;
  Bitmap->Allocate(OrigWidth, OrigHeight, rk24RGB);
  if (OrigWidth <= 0 || OrigHeight <= 0) return;
  const bool rgb = ImageType == rkitRGB;
  // The event takes a non-const sender, hence the cast; this method itself changes no member.
  TransformProgress progress(OnProgress, const_cast<TRKFtImage*>(this), rgb ? 3 : 1, ImageSize);
  if (rgb) {
    for (const Channel c : {chRed, chGreen, chBlue})
      if (planes_[c]) InverseInto(*planes_[c], *Bitmap, OffsetX, OffsetY, {kChannelByte[c]}, progress);
  } else if (ImageType == rkitGrayscale && planes_[chGray]) {
    InverseInto(*planes_[chGray], *Bitmap, OffsetX, OffsetY, {0, 1, 2}, progress);
  }
}

// The pointers lead straight into the planes, so writing through them edits the transform. They
// hold until FreeAll, Assign or BuildFT replaces the planes.
TRKComplexRefs TRKFtImage::GetComplexImage(std::int32_t x, std::int32_t y) {
  TRKComplexRefs refs;
  if (ImageSize <= 0) return refs;
  x = std::clamp(x, 0, ImageSize - 1), y = std::clamp(y, 0, ImageSize - 1);
  auto at = [&](Channel c, bool imaginary) -> float* {
    return planes_[c] ? planes_[c]->Row(y) + x + (imaginary ? ImageSize : 0) : nullptr;
  };
  refs.RedReal = at(chRed, false), refs.RedImaginary = at(chRed, true);
  refs.BlueReal = at(chBlue, false), refs.BlueImaginary = at(chBlue, true);
  refs.GreenReal = at(chGreen, false), refs.GreenImaginary = at(chGreen, true);
  refs.GrayImaginary = at(chGray, true), refs.GrayReal = at(chGray, false);
  return refs;
}

// Zeroes both parts of each coefficient for which op returns true, at the same places in every
// existing plane.
template <typename Op>
void TRKFtImage::ForEachCoefficient(Op op) {
  if (ImageType == rkitUnknown) return;
  for (auto& plane : planes_)
    if (plane)
      for (std::int32_t y = 0; y < ImageSize; ++y) {
        float* row = plane->Row(y);
        for (std::int32_t x = 0; x < ImageSize; ++x)
          if (op(x, y)) row[x] = row[ImageSize + x] = 0;
      }
}

namespace {
// The distance is truncated: one step right and one down is 1.41 and counts as 1.
std::int64_t DistanceFromCentre(std::int32_t x, std::int32_t y, std::int32_t n) {
  const double dx = x - n / 2, dy = y - n / 2;
  return static_cast<std::int64_t>(std::sqrt(dx * dx + dy * dy));
}
}  // namespace

// Radius 0 removes just the zero frequency; radius 1 removes the 3 x 3 block around it, as its
// corners also count as 1. A negative radius removes nothing.
void TRKFtImage::HiPass(std::int32_t Radius) {
  ForEachCoefficient([&](std::int32_t x, std::int32_t y) { return DistanceFromCentre(x, y, ImageSize) <= Radius; });
}

// Keeps exactly what HiPass with the same Radius would remove, so a negative radius clears
// everything.
void TRKFtImage::LoPass(std::int32_t Radius) {
  ForEachCoefficient([&](std::int32_t x, std::int32_t y) { return DistanceFromCentre(x, y, ImageSize) > Radius; });
}

void TRKFtImage::ClearZone(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (x2 < x1 || y2 < y1 || ImageSize <= 0) return;
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  // A rectangle wholly outside ends up reversed and matches nothing: 10 .. 12 in a square of 8
  // becomes 10 .. 7.
  x2 = std::min(x2, ImageSize - 1), y2 = std::min(y2, ImageSize - 1);
  ForEachCoefficient([&](std::int32_t x, std::int32_t y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; });
}
