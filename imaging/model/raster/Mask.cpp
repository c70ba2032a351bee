/*
 * Keeps the selection mask's bits, its bounding box and the Full flag, and uses them to move the
 * selection or to copy and blend pixels between rasters. Bits points into storage_, so whatever
 * replaces the storage must set it again. SetPixel grows the box but does not shrink it, and Fill
 * leaves it alone, so the box is a bound that may be loose. Translation and copying visit only the
 * box: bits set without growing it are not copied, and are lost when the mask is moved.
 */
#include "imaging/model/raster/Mask.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/core/OutOfMemory.h"

TRKMask::TRKMask() {
  BITMAPINFOHEADER& h = Header.bmiHeader;
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biPlanes = 1;
  h.biBitCount = 1;
  h.biCompression = BI_RGB;
  // Colour 0 stays black because Header starts zeroed.
  Header.bmiColors[1] = RGBQUAD{kWhite8, kWhite8, kWhite8, 0};
}

// These values are neutral for the min and max in GrowBox, so the first pixel sets all four sides:
// (5, 7) gives X1 = X2 = 5 and Y1 = Y2 = 7.
void TRKMask::MakeBoxEmpty() {
  X1 = Y1 = INT_MAX;
  X2 = Y2 = 0;
}

void TRKMask::GrowBox(std::int32_t x, std::int32_t y) {
  X1 = std::min(X1, x);
  Y1 = std::min(Y1, y);
  X2 = std::max(X2, x);
  Y2 = std::max(Y2, y);
}

void TRKMask::AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel) {
  // The old bits go first, so a rejected size or a failed allocation leaves a mask with no bits
  // and an empty box.
  FreeBits();
  MakeBoxEmpty();
  Full = false;
  if (Width <= 0 || Height <= 0 || (BitsPerPixel != 1 && BitsPerPixel != 8)) return;
  const std::int32_t rowLen = AddressableRowLength(Width, Height, BitsPerPixel);
  if (rowLen == 0) throw EOutOfMemory();
  try {
    // The product is taken in 64 bits, since row length times height can pass the 32-bit range.
    // The bytes arrive zeroed from the allocator.
    storage_.resize(static_cast<std::size_t>(std::int64_t{rowLen} * Height));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  } catch (const std::length_error&) {
    throw EOutOfMemory();
  }
  this->Width = Width;
  this->Height = Height;
  this->BitsPerPixel = BitsPerPixel;
  RowLen = rowLen;
  Bits = storage_.data();
}

void TRKMask::FreeBits() {
  // Swapping with a temporary gives the memory back; clear() would keep the capacity.
  Storage().swap(storage_);
  Bits = nullptr;
  Width = Height = BitsPerPixel = RowLen = 0;
}

void TRKMask::Resize(std::int32_t NewWidth, std::int32_t NewHeight) {
  if (!Bits) return;
  const std::int32_t oldHeight = Height, oldRowLen = RowLen, depth = BitsPerPixel;
  Storage old;
  // The old bits are moved out before AllocateBits, which would otherwise free them. It also
  // resets the box and Full, hence the copies below.
  old.swap(storage_);
  const bool full = Full;
  const std::int32_t x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  AllocateBits(NewWidth, NewHeight, depth);
  X1 = x1, Y1 = y1, X2 = x2, Y2 = y2;
  Full = full;
  if (!Bits) return;
  const std::int32_t rows = std::min(oldHeight, Height), bytes = std::min(oldRowLen, RowLen);
  // Rows are matched from the top although storage is bottom-up: going from 10 rows to 6, row 0
  // moves from stored row 9 to stored row 5.
  for (std::int32_t y = 0; y < rows; ++y)
    std::memcpy(GetScanLine(y), old.data() + static_cast<std::int64_t>(oldHeight - 1 - y) * oldRowLen, bytes);
  if (IsEmpty()) return;
  // A box that lies wholly in the cut-off part held every set pixel there: none is left.
  if (X1 >= Width || Y1 >= Height) {
    MakeBoxEmpty();
    return;
  }
  X2 = std::min(X2, Width - 1), Y2 = std::min(Y2, Height - 1);
}

void TRKMask::Assign(TObject* Source) {
  auto* source = dynamic_cast<TRKMask*>(Source);
  if (!source || source == this) return;
  storage_ = source->storage_;
  // Bits must address this mask's own copy, not the source's storage.
  Bits = storage_.empty() ? nullptr : storage_.data();
  Width = source->Width, Height = source->Height, BitsPerPixel = source->BitsPerPixel, RowLen = source->RowLen;
  X1 = source->X1, Y1 = source->Y1, X2 = source->X2, Y2 = source->Y2;
  Full = source->Full;
}

// The top row is stored last: with Height 10, y = 0 starts at 9 x RowLen. y is not checked, so
// callers keep it within 0 .. Height - 1.
std::uint8_t* TRKMask::GetScanLine(std::int32_t y) { return Bits + static_cast<std::int64_t>(Height - 1 - y) * RowLen; }

std::int32_t TRKMask::GetPixel(std::int32_t x, std::int32_t y) {
  if (!Bits || x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  const std::uint8_t* row = GetScanLine(y);
  return BitsPerPixel == 1 ? _GetPixelbw(row, static_cast<std::uint32_t>(x)) : row[x];
}

void TRKMask::SetPixel(std::int32_t x, std::int32_t y, std::int32_t Value) {
  if (!Bits || x < 0 || y < 0 || x >= Width || y >= Height) return;
  if (Value != 0) GrowBox(x, y);
  std::uint8_t* row = GetScanLine(y);
  if (BitsPerPixel == 8) {
    row[x] = static_cast<std::uint8_t>(Value);
    // One softer pixel is enough to end Full; writing 255 does not set it, which takes Fill or
    // SyncFull.
    if (Value != kWhite8) Full = false;
  } else {
    _SetPixelbw(row, static_cast<std::uint32_t>(x), Value);
  }
}

void TRKMask::Fill(std::int32_t Value) {
  std::fill(storage_.begin(), storage_.end(), static_cast<std::uint8_t>(Value));
  if (BitsPerPixel == 8) Full = Value == kWhite8;
}

bool TRKMask::FillUnlessStopped(std::int32_t Value, const std::function<bool()>& Stopped) {
  for (std::int32_t y = 0; y < Height; ++y) {
    std::memset(GetScanLine(y), static_cast<std::uint8_t>(Value), static_cast<std::size_t>(RowLen));
    // Stopped is asked only after rows that end a band. Stopping returns before Full is updated.
    if (EndsStopBand(y) && Stopped()) return false;
  }
  if (BitsPerPixel == 8) Full = Value == kWhite8;
  return true;
}

void TRKMask::Empty() {
  Fill(0);
  // Fill does not touch the box, so it has to be emptied separately.
  MakeBoxEmpty();
}

void TRKMask::SyncFull() {
  // Padding bytes count too: one that is not 255 makes Full false even if every pixel is 255.
  Full = std::all_of(storage_.begin(), storage_.end(), [](std::uint8_t b) { return b == kWhite8; });
}

void TRKMask::Negative() {
  if (IsEmpty() || BitsPerPixel != 1) return;
  Full = false;
  // The box is emptied first so that SetPixel rebuilds it from the newly set pixels alone;
  // inverting a completely set mask leaves it empty.
  MakeBoxEmpty();
  for (std::int32_t y = 0; y < Height; ++y)
    for (std::int32_t x = 0; x < Width; ++x) SetPixel(x, y, GetPixel(x, y) == 0 ? 1 : 0);
}

// With Width 100, a box over columns 80 .. 95 and dx = 10, Clip trims the source to 80 .. 89,
// which lands on 90 .. 99. Without Clip dx becomes 4 and the whole box lands on 84 .. 99. The
// caller sees the reduced dx and dy through the references.
void TRKMask::TranslateBitmap(std::int32_t& dx, std::int32_t& dy, bool Clip) {
  if (!Bits || IsEmpty()) return;
  std::int64_t x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  if (Clip) {
    if (x1 + dx < 0) x1 = -std::int64_t{dx};
    if (x2 + dx >= Width) x2 = std::int64_t{Width} - 1 - dx;
    if (y1 + dy < 0) y1 = -std::int64_t{dy};
    if (y2 + dy >= Height) y2 = std::int64_t{Height} - 1 - dy;
  } else {
    if (x1 + dx < 0) dx = static_cast<std::int32_t>(-x1);
    if (x2 + dx >= Width) dx = static_cast<std::int32_t>(Width - x2 - 1);
    if (y1 + dy < 0) dy = static_cast<std::int32_t>(-y1);
    if (y2 + dy >= Height) dy = static_cast<std::int32_t>(Height - y2 - 1);
  }
  if (dx == 0 && dy == 0) return;
  // Source and destination may overlap, so rows are read from a copy while the live bits are
  // cleared and rewritten.
  const Storage old = storage_;
  std::fill(storage_.begin(), storage_.end(), 0);
  for (std::int64_t y = y1; y <= y2 && x1 <= x2; ++y) {
    const std::int64_t to = y + dy;
    if (y < 0 || y >= Height || to < 0 || to >= Height) continue;
    const std::uint8_t* from = old.data() + (Height - 1 - y) * RowLen;
    std::uint8_t* row = GetScanLine(static_cast<std::int32_t>(to));
    // These limits keep both the column read and the column written inside the row, even if the
    // box reaches past the mask.
    const std::int64_t first = std::max<std::int64_t>({x1, 0, -std::int64_t{dx}});
    const std::int64_t last = std::min<std::int64_t>({x2, Width - 1, std::int64_t{Width} - 1 - dx});
    if (first > last) continue;
    // A shift that is not a multiple of 8 changes the position within the byte, so 1-bit rows
    // cannot be moved with memcpy.
    if (BitsPerPixel == 1)
      _CopyBits(row, from, static_cast<std::int32_t>(first + dx), RowLen, static_cast<std::int32_t>(last - first + 1),
                static_cast<std::int32_t>(first));
    else
      std::memcpy(row + first + dx, from + first, static_cast<std::size_t>(last - first + 1));
  }
  auto clamp = [](std::int64_t v, std::int32_t size) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, size - 1)); };
  X1 = clamp(x1 + dx, Width), X2 = clamp(x2 + dx, Width);
  Y1 = clamp(y1 + dy, Height), Y2 = clamp(y2 + dy, Height);
}

void TRKMask::CopyRKBitmap(TRKBitmap* Dest, TRKBitmap* Source, bool DestIsCrop, bool SourceIsCrop, bool WithAlpha) {
  if (!Dest || !Source || !Bits || (X2 < X1 && Y2 < Y1) || IsEmpty()) return;
  // A crop's origin is the box corner: with the box starting at (40, 30), mask pixel (45, 32) is
  // crop pixel (5, 2). A full-size raster uses mask coordinates unchanged.
  const std::int32_t sx = SourceIsCrop ? X1 : 0, sy = SourceIsCrop ? Y1 : 0;
  const std::int32_t dx = DestIsCrop ? X1 : 0, dy = DestIsCrop ? Y1 : 0;
  const TRKPixelFormat sf = Source->PixelFormat, df = Dest->PixelFormat;
  const bool rgb = sf == rk24RGB && df == rk24RGB, bw = sf == rk1g && df == rk1g;
  // Other format pairs skip the colour copy but still reach the alpha step.
  if (rgb || bw) {
    for (std::int32_t y = std::max(Y1, 0); y <= std::min(Y2, Height - 1); ++y) {
      const std::int32_t ys = y - sy, yd = y - dy;
      // Skipped rows leave before GetRow, so each GetRow below is paired with its FreeRow.
      if (ys < 0 || ys >= Source->Height || yd < 0 || yd >= Dest->Height) continue;
      const std::uint8_t* m = GetScanLine(y);
      const std::uint8_t* s = Source->GetRow(ys);
      std::uint8_t* d = Dest->GetRow(yd);
      for (std::int32_t x = std::max(X1, 0); x <= std::min(X2, Width - 1); ++x) {
        const std::int32_t xs = x - sx, xd = x - dx;
        if (xs < 0 || xs >= Source->Width || xd < 0 || xd >= Dest->Width) continue;
        // A hard mask's bit becomes 0 or 255, giving both depths one zero test. For 1-bit rasters
        // any non-zero weight copies the bit whole.
        const std::int32_t weight = BitsPerPixel == 1 ? (_GetPixelbw(m, x) ? kWhite8 : 0) : m[x];
        if (weight == 0) continue;
        if (bw) {
          _SetPixelbw(d, xd, _GetPixelbw(s, xs));
        } else if (BitsPerPixel == 1) {
          std::memcpy(d + 3 * xd, s + 3 * xs, 3);
        } else {
          // The factor 1024 and the shift by 18 amount to weight / 256. At weight 255, going from
          // 0 to 200 gives 199, while going from 200 to 0 reaches 0 because the floor rounds
          // downwards.
          for (int c = 0; c < 3; ++c) {
            const std::int32_t from = d[3 * xd + c], to = s[3 * xs + c];
            // An arithmetic shift: floor division by 256 of the weighted difference.
            d[3 * xd + c] = static_cast<std::uint8_t>(from + (((to - from) * weight * 1024) >> 18));
          }
        }
      }
      Source->FreeRow(ys);
      Dest->FreeRow(yd);
    }
  }
  if (WithAlpha) CopyRKBitmapAlpha(Dest, Source, DestIsCrop, SourceIsCrop);
}

// Overwrites the destination's alpha over the whole box: unselected pixels become 0, selected ones
// take the source's alpha, or 255 when the source has no alpha channel.
void TRKMask::CopyRKBitmapAlpha(TRKBitmap* Dest, TRKBitmap* Source, bool DestIsCrop, bool SourceIsCrop) {
  if (!Dest || !Source || !Bits || IsEmpty() || BitsPerPixel != 1) return;
  const std::int32_t sx = SourceIsCrop ? X1 : 0, sy = SourceIsCrop ? Y1 : 0;
  const std::int32_t dx = DestIsCrop ? X1 : 0, dy = DestIsCrop ? Y1 : 0;
  TRKBitmap* alpha = Dest->GetAlphaChannel();
  if (!alpha) return;
  TRKBitmap* sourceAlpha = Source->GetHasAlphaChannel() ? Source->GetAlphaChannel() : nullptr;
  for (std::int32_t y = std::max(Y1, 0); y <= std::min(Y2, Height - 1); ++y)
    for (std::int32_t x = std::max(X1, 0); x <= std::min(X2, Width - 1); ++x) {
      const std::int32_t xd = x - dx, yd = y - dy;
      if (xd < 0 || yd < 0 || xd >= alpha->Width || yd >= alpha->Height) continue;
      std::uint8_t value = 0;
      if (GetPixel(x, y) != 0) value = sourceAlpha ? sourceAlpha->GetPixels_rk8(x - sx, y - sy) : kWhite8;
      alpha->SetPixels_rk8(xd, yd, value);
    }
  // Zeros or partial alpha may have been written, so the channel can no longer be taken as full.
  alpha->Full = false;
}

void TRKMask::CopyBitmap(TBitmap* Dest, TBitmap* Source, bool DestIsCrop, bool SourceIsCrop) {
  if (!Dest || !Source || Dest->PixelFormat() != Source->PixelFormat()) return;
  // CopyRKBitmap copies colour only between two 24-bit or two 1-bit rasters, so other formats are
  // turned away before wrapping.
  if (Source->PixelFormat() != pf24bit && Source->PixelFormat() != pf1bit) return;
  TRKBitmap dest, source;
  dest.EncapsulateTBitmap(Dest, false);
  source.EncapsulateTBitmap(Source, false);
  CopyRKBitmap(&dest, &source, DestIsCrop, SourceIsCrop, false);
}
