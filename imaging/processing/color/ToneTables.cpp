/*
 * Applies tone changes that depend on one channel value at a time. Equalisation and gamma compute
 * 256-entry tables up front, and ApplyToneTables then rewrites the pixels in place by look-up. The
 * negative needs no table: it inverts bytes, or single bits at the edges of a 1-bit rectangle.
 * Rows of a TRKBitmap go through the shared row loop of ColorRows, while the framework bitmap is
 * walked directly.
 */
#include "imaging/processing/color/ToneTables.h"

#include <algorithm>
#include <cmath>

#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/color/ColorRows.h"
#include "platform/gfx/Bitmap.h"

namespace {

// Folds two passes into one look-up per channel, with First applied before Second; the order
// matters because each stage rounds and clamps.
TToneTable ComposeTables(const TToneTable& First, const TToneTable& Second) {
  TToneTable t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = Second[First[i]];
  return t;
}

TToneTable IdentityTable() {
  TToneTable t{};
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint8_t>(i);
  return t;
}

// Bits x1 .. x2 - 1 of a 1-bit row inverted, whole bytes at a time inside.
void InvertBits(std::uint8_t* Row, std::int32_t x1, std::int32_t x2) {
  // For x1 3 and x2 20, bits 3 to 7 flip singly, bits 8 to 15 as one byte, and bits 16 to 19
  // singly again. Neighbouring pixels in the edge bytes stay as they are.
  for (std::int32_t x = x1; x < x2;) {
    if ((x & 7) == 0 && x + 8 <= x2) {
      Row[x >> 3] = static_cast<std::uint8_t>(~Row[x >> 3]);
      x += 8;
    } else {
      Row[x >> 3] ^= rkbitmask1[x & 7];
      ++x;
    }
  }
}

}  // namespace

void ApplyToneTables(TRKBitmap& Bitmap, const TWorkerRect& Rect, const TRowReport& Report, const TToneTable& R,
                     const TToneTable& G, const TToneTable& B) {
  ForEachRowReporting(Bitmap, Rect, Report, [&](std::uint8_t* Row, std::int32_t) {
    TRGB* p = reinterpret_cast<TRGB*>(Row);
    for (std::int32_t x = Rect.x1; x < Rect.x2; ++x) {
      p[x].r = R[p[x].r];
      p[x].g = G[p[x].g];
      p[x].b = B[p[x].b];
    }
  });
}

TToneTable EqualizeLowTable(std::uint8_t Lo) {
  TToneTable t{};
  // Lo 255 would divide by 0; with 1 instead, no level lies above Lo and the whole table is 0. For
  // Lo 55, level 155 gives 100 / 200 * 255 = 127.5, rounded to 128.
  const std::int32_t d = 255 - Lo == 0 ? 1 : 255 - Lo;
  for (std::int32_t i = 0; i < 256; ++i)
    t[static_cast<std::size_t>(i)] = ClampNearestByte(static_cast<double>(i - Lo) / d * 255);
  return t;
}

// Hi is expected to be at least 1, which _HistEqualize ensures. For Hi 200, level 128 gives 163.2,
// stored as 163, and levels from 200 up give 255.
TToneTable EqualizeHighTable(std::uint8_t Hi) {
  TToneTable t{};
  for (std::int32_t i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = ClampNearestByte(static_cast<double>(i) / Hi * 255);
  return t;
}

void _HistEqualize(TRKBitmap* Bitmap, TRGB LoColor, TRGB HiColor, std::int32_t x1, std::int32_t y1,
                   std::int32_t x2, std::int32_t y2, const TRKProgressEvent& OnProgress, TObject* Sender) {
  TWorkerRect r;
  if (!RectOf24BitRaster(Bitmap, x1, y1, x2, y2, r)) return;
  // The raise comes before the comparison, so a black HiColor with a LoColor of 1, 1, 1 counts as
  // equal and changes nothing.
  HiColor = CreateRGB(std::max<std::uint8_t>(HiColor.r, 1), std::max<std::uint8_t>(HiColor.g, 1),
                      std::max<std::uint8_t>(HiColor.b, 1));
  if (EqualRGB(HiColor, LoColor)) return;
  // HiColor is measured on levels already stretched by the low table: with Lo 55 and Hi 200, level
  // 155 becomes 128 and then 163.
  ApplyToneTables(*Bitmap, r, RectRowReport(OnProgress, Sender, r), ComposeTables(EqualizeLowTable(LoColor.r), EqualizeHighTable(HiColor.r)),
              ComposeTables(EqualizeLowTable(LoColor.g), EqualizeHighTable(HiColor.g)),
              ComposeTables(EqualizeLowTable(LoColor.b), EqualizeHighTable(HiColor.b)));
}

// A Gamma above 1 brightens the middle levels: with Gamma 2, level 64 gives 255 * sqrt(64 / 255) =
// 127.7, stored as 128, while 0 and 255 stay put.
TToneTable GammaTable(double Gamma) {
  TToneTable t{};
  const long double exponent = 1.0L / Gamma;
  for (std::int32_t i = 0; i < 256; ++i) {
    const long double p = RKPower(static_cast<long double>(i) / 255, exponent);
    t[static_cast<std::size_t>(i)] = ClampNearestByte(static_cast<double>(255 * p));
  }
  return t;
}

void _RKGammaCorrect(TRKBitmap* Bitmap, double Gamma, TRKChannels Channels, const TRKProgressEvent& OnProgress,
                     TObject* Sender) {
  // Every row is read as 24-bit pixels, so no other format may come in.
  if (!Bitmap || Bitmap->PixelFormat != rk24RGB) return;
  const TWorkerRect r = ClampWorkerRect(*Bitmap, 0, 0, Bitmap->Width, Bitmap->Height);
  // Channels not chosen go through the identity table, so one loop serves every combination of
  // flags.
  const TToneTable gamma = GammaTable(Gamma), same = IdentityTable();
  ApplyToneTables(*Bitmap, r, WholeRasterReport(OnProgress, Sender, Bitmap->Height), (Channels & rkcRed) ? gamma : same,
              (Channels & rkcGreen) ? gamma : same, (Channels & rkcBlue) ? gamma : same);
}

void _Negative(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
               const TRKProgressEvent& OnProgress, TObject* Sender) {
  if (!Bitmap) return;
  // The rectangle may come out empty; RunRectRows then returns before any row is touched.
  const TWorkerRect r = ClampWorkerRect(*Bitmap, x1, y1, x2, y2);
  if (Bitmap->PixelFormat == rk24RGB) {
    ForEachRectRow(*Bitmap, r, OnProgress, Sender, [&](std::uint8_t* Row, std::int32_t) {
      // Lengths are in bytes, three per pixel: x1 10 and x2 20 invert 30 bytes from offset 30.
      // Channel order does not matter, as each byte is treated alike.
      _NegativeBuffer(Row + 3 * static_cast<std::ptrdiff_t>(r.x1), 3 * (r.x2 - r.x1));
    });
  } else if (Bitmap->PixelFormat == rk1g) {
    ForEachRectRow(*Bitmap, r, OnProgress, Sender,
                   [&](std::uint8_t* Row, std::int32_t) { InvertBits(Row, r.x1, r.x2); });
  }
}

// Inverting a byte is 255 - v, so a second call restores the buffer. A Length of 0 or less does
// nothing.
void _NegativeBuffer(std::uint8_t* Buffer, std::int32_t Length) {
  for (std::int32_t i = 0; i < Length; ++i) Buffer[i] = static_cast<std::uint8_t>(~Buffer[i]);
}

// A width of 33 pixels takes (33 + 31) / 32 * 4 = 8 bytes per row.
void _Negative1Bit(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->PixelFormat() != pf1bit || Bitmap->Empty()) return;
  // Rows are DWORD-aligned, so whole rows of bytes cover the pixels and the padding.
  const std::int32_t rowLen = ((Bitmap->Width() + 31) / 32) * 4;
  // Each row is fetched through ScanLine, so the loop does not depend on the order of rows in
  // memory.
  for (int y = 0; y < Bitmap->Height(); ++y) _NegativeBuffer(static_cast<std::uint8_t*>(Bitmap->ScanLine(y)), rowLen);
}
