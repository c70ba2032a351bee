/*
 * Compares two images of the same size and pixel format, either by measuring how far their colours
 * differ or by testing their rows for identical bytes. The measurement gathers sums per colour
 * channel and then reports the lowest and highest result among the three channels. The byte tests
 * stop at the first row that differs.
 */
#include <cmath>
#include <cstring>

#include "imaging/processing/analysis/Statistics.h"
#include "platform/gfx/Bitmap.h"

namespace {

// Running totals of one colour channel over the whole image; the means are taken from them at the
// end.
struct ChannelSums {
  double squares = 0;
  double absolutes = 0;
  std::int32_t peak = 0;
};

void Widen(double Value, double& Min, double& Max) {
  Min = std::min(Min, Value);
  Max = std::max(Max, Value);
}

// Rows compared for the bytes that hold pixels, so that padding never decides.
std::int64_t RowPixelBytes(std::int64_t Width, std::int32_t BitCount) { return (Width * BitCount + 7) / 8; }

// A row that cannot be had counts as different. Both rows are released before the result is
// tested, so an early return leaves none held.
bool RowsEqual(TRKBitmap& A, TRKBitmap& B, std::int64_t Bytes) {
  for (std::int32_t y = 0; y < A.Height; ++y) {
    const std::uint8_t* a = A.GetRow(y);
    const std::uint8_t* b = B.GetRow(y);
    const bool same = a && b && std::memcmp(a, b, static_cast<std::size_t>(Bytes)) == 0;
    A.FreeRow(y);
    B.FreeRow(y);
    if (!same) return false;
  }
  return true;
}

}  // namespace

// On a false return Diff and Equal keep what the caller had in them.
bool _RKComputeDiff(TRKBitmap* Bitmap, TRKBitmap* Other, TImageDiff& Diff, bool& Equal) {
  if (!Bitmap || !Other || Bitmap->PixelFormat != rk24RGB || Other->PixelFormat != rk24RGB ||
      Bitmap->Width != Other->Width || Bitmap->Height != Other->Height)
    return false;
  ChannelSums sums[3];
  for (std::int32_t y = 0; y < Bitmap->Height; ++y) {
    const std::uint8_t* a = Bitmap->GetRow(y);
    const std::uint8_t* b = Other->GetRow(y);
    if (a && b) {
      for (std::int64_t i = 0; i < 3 * static_cast<std::int64_t>(Bitmap->Width); ++i) {
        const std::int32_t d = b[i] - a[i];
        // The bytes lie as blue, green, red, so i % 3 names the channel, in that order.
        ChannelSums& s = sums[i % 3];
        s.squares += static_cast<double>(d) * d;
        s.absolutes += std::abs(d);
        s.peak = std::max(s.peak, std::abs(d));
      }
    }
    Bitmap->FreeRow(y);
    Other->FreeRow(y);
  }
  const double pixels = static_cast<double>(Bitmap->Width) * Bitmap->Height;
  // Each minimum starts high and each maximum at 0, so the first channel sets both; none of the
  // measures can be negative.
  Diff = TImageDiff{1000000000, 0, 1000000000, 0, 1000000000, 0, 1000000000, 0, 1000000000, 0};
  Equal = true;
  for (const ChannelSums& s : sums) {
    const double mse = s.squares / pixels;
    const double rmse = std::sqrt(mse);
    // A difference of 5 throughout gives mse 25, rmse 5 and a PSNR of about 34.15. A channel
    // without differences would divide by zero and reports 0 instead.
    const double psnr = mse != 0 ? 20 * std::log10(255 / rmse) : 0;
    Widen(psnr, Diff.PSNRMin, Diff.PSNRMax);
    Widen(mse, Diff.MSEMin, Diff.MSEMax);
    Widen(rmse, Diff.RMSEMin, Diff.RMSEMax);
    Widen(s.peak, Diff.PeakMin, Diff.PeakMax);
    Widen(s.absolutes / pixels, Diff.MAEMin, Diff.MAEMax);
    if (s.peak != 0) Equal = false;
  }
  return true;
}

bool _BitmapCompareX(TBitmap* A, TBitmap* B) {
  if (!A || !B || A->Width() != B->Width() || A->Height() != B->Height() || A->PixelFormat() != B->PixelFormat())
    return false;
  // Five 24-bit pixels compare 15 bytes, although a DIB row takes 16.
  const std::int64_t bytes = RowPixelBytes(A->Width(), BitmapBitsPerPixel(A->PixelFormat()));
  for (int y = 0; y < A->Height(); ++y) {
    if (std::memcmp(A->ScanLine(y), B->ScanLine(y), static_cast<std::size_t>(bytes)) != 0) return false;
  }
  return true;
}

bool _BitmapCompareXEx(TRKBitmap* A, TRKBitmap* B) {
  if (!A || !B || A->Width != B->Width || A->Height != B->Height || A->PixelFormat != B->PixelFormat ||
      A->GetHasAlphaChannel() != B->GetHasAlphaChannel())
    return false;
  if (!RowsEqual(*A, *B, RowPixelBytes(A->Width, A->GetBitCount()))) return false;
  // The alpha rows are compared as one byte per pixel. Testing A alone is enough, as both were
  // found above to have or lack the channel alike.
  return !A->GetHasAlphaChannel() || RowsEqual(*A->GetAlphaChannel(), *B->GetAlphaChannel(), A->Width);
}
