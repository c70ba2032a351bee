#pragma once
// The two-dimensional Fourier transform of an image: one complex plane per colour channel
// (or one grey plane) over a square whose side is a power of two, with the image centred
// in it on black. The zero frequency lies at the centre of the square (ImageSize div 2 in
// both directions), so the zone filters work on distances from there.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Classes.h"

class TRKBitmap;
class TRKFft;

enum TRKFtImageType : std::uint8_t { rkitUnknown, rkitRGB, rkitGrayscale };

// The largest side of the transform square; larger images are refused. A plane of that
// side takes 512 MB.
inline constexpr std::int32_t kMaxFtImageSize = 8192;

// A square plane of complex 4-byte floats: each row holds its real parts, then its
// imaginary parts.
struct TRKComplexPlane {
  explicit TRKComplexPlane(std::int32_t Size);
  float* Row(std::int32_t y) { return values.data() + static_cast<std::size_t>(y) * 2 * static_cast<std::size_t>(size); }
  std::int32_t size;
  std::vector<float> values;
};

// The coefficient at one place of every plane; null for planes that do not exist.
struct TRKComplexRefs {
  float* RedReal = nullptr;
  float* RedImaginary = nullptr;
  float* BlueReal = nullptr;
  float* BlueImaginary = nullptr;
  float* GreenReal = nullptr;
  float* GreenImaginary = nullptr;
  float* GrayImaginary = nullptr;
  float* GrayReal = nullptr;
};

class TRKFtImage : public TObject {
 public:
  TRKFtImage();
  ~TRKFtImage() override;
  TRKFtImage(const TRKFtImage&) = delete;
  TRKFtImage& operator=(const TRKFtImage&) = delete;

  void FreeAll();
  // Copies the planes, so that filtering the copy leaves the source as it was.
  void Assign(const TRKFtImage& Source);
  // Forward transform of an rk24RGB image (other formats, and images whose square would
  // exceed kMaxFtImageSize, leave the object empty). rkitUnknown builds no plane. Each
  // channel is scaled to 0 .. 1 by its largest value before the transform.
  void BuildFT(TRKBitmap* Bitmap, TRKFtImageType ImageType);
  // The ImageSize x ImageSize rk24RGB picture of the log-magnitude, stretched to 0 .. 255.
  void GetFTImage(TRKBitmap* Bitmap) const;
  // The OrigWidth x OrigHeight rk24RGB image of the inverse transform, each channel
  // stretched to 0 .. 255 on its own.
  void BuildBitmap(TRKBitmap* Bitmap) const;
  // Coordinates are cut to the square; all null while the object is empty.
  TRKComplexRefs GetComplexImage(std::int32_t x, std::int32_t y);
  // Zero the coefficients at most Radius from the centre, farther than Radius, or inside
  // the rectangle (corners included, cut to the square).
  void HiPass(std::int32_t Radius);
  void LoPass(std::int32_t Radius);
  void ClearZone(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

  std::int32_t ImageSize = 0;
  std::int32_t OffsetX = 0;
  std::int32_t OffsetY = 0;
  std::int32_t OrigWidth = 0;
  std::int32_t OrigHeight = 0;
  TRKFtImageType ImageType = rkitUnknown;
  TRKProgressEvent OnProgress;

 private:
  // Red, green, blue, grey.
  enum Channel : std::uint8_t { chRed, chGreen, chBlue, chGray, kChannels };
  std::array<std::unique_ptr<TRKComplexPlane>, kChannels> planes_;

  template <typename Op>
  void ForEachCoefficient(Op op);
};
