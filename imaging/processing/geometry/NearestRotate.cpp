/*
 * Rotates 1-bit and 8-bit rasters by working backwards from each output pixel to one source pixel.
 * Both entry points check format, size and angle, build the turn in a separate raster and hand it
 * over with AssignImage at the end, so the source stays readable throughout. Exact turns are
 * delegated; other angles share one loop, which leaves storing a pixel to a writer chosen by the
 * caller.
 */
#include "imaging/processing/geometry/NearestRotate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "imaging/model/raster/ConcurrentRows.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/geometry/QuarterTurn.h"
#include "imaging/processing/geometry/RowBands.h"

namespace {

constexpr double kDegreesPerRadian = 57.295779513082320877;

// The exact turns; false for every other angle (360 and -270 included).
bool TurnExactly(TRKBitmap* Bitmap, double Angle, TRKBitmap& Result) {
  // The angle must match exactly: 90.001 takes the general path.
  if (Angle == 90)
    _Rot90Ex(Bitmap, &Result);
  else if (Angle == -90 || Angle == 270)
    _Rot90oEx(Bitmap, &Result);
  else if (Angle == 180 || Angle == -180)
    RotateHalfTurn(Bitmap, &Result);
  else
    return false;
  return true;
}

// Writes output pixel j of a row from source pixel (x, y), or the background outside.
using PixelWriter = std::function<void(std::uint8_t* Out, std::int32_t j, const std::uint8_t* SourceRow, std::int32_t x)>;

// A null SourceRow tells Write that the pixel lies outside the source; x may then be out of range
// and must not be used as an index.
void RotateNearest(TRKBitmap* Bitmap, double Angle, TRKBitmap& Result, const PixelWriter& Write,
                   const std::function<void(std::int32_t)>& RowsDone) {
  const double b = -Angle / kDegreesPerRadian;
  const double c = std::trunc(std::cos(b) * 10000) / 10000;
  const double sn = std::trunc(std::sin(b) * 10000) / 10000;
  const std::int32_t w = Bitmap->Width, h = Bitmap->Height;
  // A thin raster turned near a quarter turn would come out 0 pixels wide and vanish.
  const std::int32_t wn = std::max(1, TruncD(std::fabs(w * c) + std::fabs(h * sn)));
  // A 100 x 50 raster at 45 degrees has |c| = |sn| = 0.7071, so both sides are Trunc(70.71 +
  // 35.355) = 106.
  const std::int32_t hn = std::max(1, TruncD(std::fabs(w * sn) + std::fabs(h * c)));
  Result.Allocate(wn, hn, Bitmap->PixelFormat);
  // The 1-bit writer only sets bits, so every bit has to start at 0.
  Result.Fill(0);
  std::vector<std::int32_t> px(wn), py(wn);
  for (std::int32_t j = 0; j < wn; ++j) {
    const double tx = j - (wn / 2.0 - 0.5);
    // Column and row parts are cut to integers separately and then added. Cutting their sum
    // instead would move pixels: 0.6 + 0.6 gives 0 here, not 1.
    px[j] = TruncD(c * tx);
    py[j] = TruncD(-sn * tx);
  }
  const bool concurrent = RowsReachableConcurrently(Bitmap);
  std::vector<std::uint8_t*> rows;
  // The row table is filled before the bands start, so they need not ask the source for rows.
  if (concurrent)
    for (std::int32_t y = 0; y < h; ++y) rows.push_back(Bitmap->GetScanLine(y));
  RunRowBands(
      hn, concurrent,
      [&](std::int32_t o0, std::int32_t o1) {
        for (std::int32_t o = o0; o < o1; ++o) {
          const double ty = o - (hn / 2.0 - 0.5);
          // Continuing the 100 x 50 example, row 0 has ty = -52.5, u = Trunc(49.5 + 37.12) = 86
          // and v = Trunc(24.5 - 37.12) = -12. Column 0 adds -37 to both, which gives (49, -49), a
          // background pixel.
          const std::int32_t u = TruncD(w / 2.0 - 0.5 + sn * ty);
          const std::int32_t v = TruncD(h / 2.0 - 0.5 + c * ty);
          std::uint8_t* out = Result.GetScanLine(o);
          for (std::int32_t j = 0; j < wn; ++j) {
            const std::int32_t x = u + px[j], y = v + py[j];
            const bool inside = x >= 0 && x < w && y >= 0 && y < h;
            Write(out, j, inside ? (concurrent ? rows[y] : Bitmap->GetScanLine(y)) : nullptr, x);
          }
        }
      },
      RowsDone);
}

void CopyPalette(TRKBitmap* From, TRKBitmap& To) {
  for (std::int32_t i = 0; i < From->GetPaletteLength(); ++i) To.SetPalette(i, From->GetPalette(i));
}

}  // namespace

void _rotate1bitEx(TRKBitmap* Bitmap, double Angle, std::int32_t Background, TProgressRec& Progress) {
  if (Bitmap->PixelFormat != rk1g || Bitmap->Width <= 0 || Bitmap->Height <= 0 || !std::isfinite(Angle)) return;
  TRKBitmap result;
  // RotateNearest tests only the source for concurrent access, yet its bands also fetch rows of
  // the result, so the result is kept in memory.
  result.Location = rkMemory;
  if (!TurnExactly(Bitmap, Angle, result)) {
    std::int32_t reported = 0;
    std::function<void(std::int32_t)> rowsDone;
    if (Progress.OnProgress)
      rowsDone = [&](std::int32_t done) {
        // Several rows may finish at once, so the loop catches up with one event per row. At
        // height 200, row 50 reports 25 and the last row 99.
        for (; reported < done; ++reported)
          Progress.OnProgress(Progress.Sender, TruncD(reported * 100.0 / result.Height));
      };
    RotateNearest(
        Bitmap, Angle, result,
        [&](std::uint8_t* out, std::int32_t j, const std::uint8_t* row, std::int32_t x) {
          if (row ? _GetPixelbw(row, static_cast<std::uint32_t>(x)) != 0 : Background != 0)
            out[j >> 3] |= rkbitmask1[j & 7];
        },
        rowsDone);
  }
  Bitmap->AssignImage(&result);
}

void _rotate8bit(TRKBitmap* Bitmap, double Angle, std::int32_t Background) {
  if ((Bitmap->PixelFormat != rk8g && Bitmap->PixelFormat != rk8p) || Bitmap->Width <= 0 || Bitmap->Height <= 0 ||
      !std::isfinite(Angle))
    return;
  TRKBitmap result;
  result.Location = rkMemory;
  if (!TurnExactly(Bitmap, Angle, result)) {
    // Only the low byte of Background counts: 256 becomes 0.
    const auto fill = static_cast<std::uint8_t>(Background);
    RotateNearest(
        Bitmap, Angle, result,
        [&](std::uint8_t* out, std::int32_t j, const std::uint8_t* row, std::int32_t x) { out[j] = row ? row[x] : fill; },
        {});
    // The exact turns copy the palette themselves; the general path has to do it here.
    CopyPalette(Bitmap, result);
  }
  Bitmap->AssignImage(&result);
}
