#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/BitmapCopy.h"
#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/DibBitmap.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

namespace {

constexpr int kMonoEntries = 2;
constexpr int kNibbleEntries = 16;
constexpr int kByteEntries = 256;

std::vector<PALETTEENTRY> GreyPaletteEntries() {
  std::vector<PALETTEENTRY> p(kByteEntries);
  for (int i = 0; i < kByteEntries; ++i) p[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
  return p;
}

// Reshaping the framework bitmap frees the rows the raster still lists, so a reshape that
// fails leaves the raster empty rather than pointing at them.
template <class Reshape>
void EmptiedOnFailure(TRKBitmap& raster, Reshape reshape) {
  try {
    reshape();
  } catch (...) {
    raster.FreeImage();
    throw;
  }
}

TRGB MakeRgb(int r, int g, int b) { return CreateRGB(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)); }

bool IsMonochrome(const TBitmap& bitmap) {
  const std::vector<PALETTEENTRY>& p = bitmap.Palette();
  return bitmap.PixelFormat() == pf1bit && p.size() == kMonoEntries && p[0].peRed == 0 && p[0].peGreen == 0 &&
         p[0].peBlue == 0 && p[1].peRed == kWhite8 && p[1].peGreen == kWhite8 && p[1].peBlue == kWhite8;
}

// The raster format that memory and file storage give a framework bitmap; rknull for the
// formats whose pixels are not read.
TRKPixelFormat RasterFormatOf(const TBitmap& bitmap) {
  switch (bitmap.PixelFormat()) {
    case pf1bit: return IsMonochrome(bitmap) ? rk1g : rk8p;
    case pf4bit:
    case pf8bit: return rk8p;
    case pf15bit:
    case pf16bit:
    case pf24bit:
    case pf32bit: return rk24RGB;
    default: return rknull;
  }
}

// The raster format whose rows are those of a framework bitmap of that format, so that
// framework storage can hold a copy as it is; rknull for the formats it must convert.
TRKPixelFormat HeldFormatOf(TPixelFormat format) {
  switch (format) {
    case pf1bit: return rk1g;
    case pf8bit: return rk8p;
    case pf24bit: return rk24RGB;
    default: return rknull;
  }
}

// Entries the bitmap's palette lacks read as black.
void TakePalette(TRKBitmap& raster, const TBitmap& bitmap, int entries) {
  const std::vector<PALETTEENTRY>& palette = bitmap.Palette();
  for (int i = 0; i < entries; ++i) {
    const PALETTEENTRY e = i < static_cast<int>(palette.size()) ? palette[i] : PALETTEENTRY{0, 0, 0, 0};
    raster.SetPalette(i, MakeRgb(e.peRed, e.peGreen, e.peBlue));
  }
}

// Fills a raster of RasterFormatOf (bitmap) and of the bitmap's size, palette included.
void FillFromFramework(TRKBitmap& raster, TBitmap& bitmap, TRKPixelFormat format) {
  const TPixelFormat f = bitmap.PixelFormat();
  if (format == rk8p) TakePalette(raster, bitmap, f == pf1bit ? kMonoEntries : f == pf4bit ? kNibbleEntries : kByteEntries);
  const bool sameRows = f == pf8bit || f == pf24bit || (f == pf1bit && format == rk1g);
  for (std::int32_t r = 0; r < raster.Height; ++r) {
    const auto* from = static_cast<const std::uint8_t*>(bitmap.ScanLine(r));
    std::uint8_t* to = raster.GetRow(r);
    if (sameRows) {
      std::memcpy(to, from, static_cast<std::size_t>(raster.GetRowLen()));
      raster.FreeRow(r);
      continue;
    }
    auto* rgb = reinterpret_cast<TRGB*>(to);
    for (std::int32_t x = 0; x < raster.Width; ++x) {
      switch (f) {
        case pf1bit: to[x] = _GetPixelbw(from, x) ? 1 : 0; break;
        case pf4bit: to[x] = x % 2 == 0 ? from[x / 2] >> 4 : from[x / 2] & 0x0F; break;
        case pf15bit: {
          const int w = from[2 * x] | from[2 * x + 1] << 8;
          rgb[x] = MakeRgb(((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3);
          break;
        }
        case pf16bit: {
          const int w = from[2 * x] | from[2 * x + 1] << 8;
          rgb[x] = MakeRgb((w >> 11) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3);
          break;
        }
        case pf32bit: std::memcpy(rgb + x, from + 4 * x, 3); break;
        default: break;
      }
    }
    raster.FreeRow(r);
  }
}

}  // namespace

void TRKBitmap::CopyToTBitmap(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap == FrameworkBitmap) return;
  Bitmap->SetSize(1, 1);
  switch (PixelFormat) {
    case rk1g:
      Bitmap->SetPixelFormat(pf1bit);
      Bitmap->SetPalette({{0, 0, 0, 0}, {kWhite8, kWhite8, kWhite8, 0}});
      break;
    case rk8p: {
      Bitmap->SetPixelFormat(pf8bit);
      std::vector<PALETTEENTRY> p(kByteEntries, PALETTEENTRY{0, 0, 0, 0});
      for (int i = 0; i < kByteEntries; ++i) {
        const TRGB c = GetPalette(i);
        p[i] = PALETTEENTRY{c.r, c.g, c.b, 0};
      }
      Bitmap->SetPalette(p);
      break;
    }
    case rk8g:
    case rk16g:
      Bitmap->SetPixelFormat(pf8bit);
      Bitmap->SetPalette(GreyPaletteEntries());
      break;
    case rk24RGB: Bitmap->SetPixelFormat(pf24bit); break;
    default: return;
  }
  Bitmap->SetSize(Width, Height);
  for (std::int32_t r = 0; r < Height; ++r) {
    auto* to = static_cast<std::uint8_t*>(Bitmap->ScanLine(r));
    const std::uint8_t* from = GetRow(r);
    if (PixelFormat == rk16g)
      for (std::int32_t x = 0; x < Width; ++x) to[x] = from[2 * x + 1];
    else
      std::memcpy(to, from,
                  static_cast<std::size_t>(std::min<std::int64_t>(
                      rowLen_, DibRowLength(Width, BitmapBitsPerPixel(Bitmap->PixelFormat())))));
    FreeRow(r);
  }
}

void TRKBitmap::CopyFromTBitmap(TBitmap* Bitmap) {
  if (!Bitmap || Bitmap == FrameworkBitmap) return;
  const TPixelFormat f = Bitmap->PixelFormat();
  const TRKPixelFormat format = RasterFormatOf(*Bitmap);
  if (format == rknull) return;
  if (Location == rkTBitmap) {
    const TRKPixelFormat held = HeldFormatOf(f);
    if (held != rknull) {
      if (!FrameworkBitmap) {
        FrameworkBitmap = new TBitmap;
        Encapsulated = false;
      }
      EmptiedOnFailure(*this, [&] {
        RKCopyBitmap(Bitmap, FrameworkBitmap);
        Width = FrameworkBitmap->Width();
        Height = FrameworkBitmap->Height();
        PixelFormat = held;
        bitCount_ = RKBitCountOf(PixelFormat);
        rowLen_ = RowLenOf(Width, Height, bitCount_);
        BuildBitmapScanlines();
      });
      // The palette is the copied bitmap's own; one left from an earlier image would be
      // written over it by the next palette update.
      palette_.clear();
      paletteLength_ = 0;
      if (held == rk8p) {
        palette_.assign(kByteEntries, TRGB{});
        paletteLength_ = kByteEntries;
        TakePalette(*this, *Bitmap, kByteEntries);
      }
      return;
    }
    // No raster format describes these rows, so the bitmap is converted as memory storage
    // converts it; Full stays, as it does for the bitmaps held as they are.
    EmptiedOnFailure(*this, [&] {
      Width = Bitmap->Width();
      Height = Bitmap->Height();
      PixelFormat = format;
      // Entries the bitmap does not set read as black, not as an earlier image's.
      palette_.clear();
      ReshapeFrameworkBitmap();
    });
    FillFromFramework(*this, *Bitmap, format);
    UpdateTBitmapPalette();
    return;
  }
  Allocate(Bitmap->Width(), Bitmap->Height(), format);
  FillFromFramework(*this, *Bitmap, format);
  Full = false;
}

void TRKBitmap::CopyFromTDibBitmap(TRKDibbitmap* Dib) {
  if (!Dib || Dib->GetPixelFormat() == rknull) return;
  const TRKPixelFormat format = Dib->GetPixelFormat();
  if (Location == rkTBitmap) {
    if (!FrameworkBitmap) {
      FrameworkBitmap = new TBitmap;
      Encapsulated = false;
    }
    EmptiedOnFailure(*this, [&] {
      Width = Dib->Width;
      Height = Dib->Height;
      PixelFormat = format;
      FrameworkBitmap->SetSize(1, 1);
      FrameworkBitmap->SetPixelFormat(format == rk1g ? pf1bit : pf24bit);
      FrameworkBitmap->SetSize(Width, Height);
      bitCount_ = RKBitCountOf(PixelFormat);
      rowLen_ = RowLenOf(Width, Height, bitCount_);
      BuildBitmapScanlines();
    });
  } else {
    Allocate(Dib->Width, Dib->Height, format);
  }
  for (std::int32_t r = 0; r < Height; ++r) {
    std::memcpy(GetRow(r), Dib->GetScanLine(r), static_cast<std::size_t>(rowLen_));
    FreeRow(r);
  }
}

void TRKBitmap::MergeFromTDibBitmap(TRKDibbitmap* Dib, std::int32_t x, std::int32_t y) {
  if (!Dib || x < 0 || y < 0 || Dib->GetPixelFormat() != PixelFormat) return;
  const std::int32_t w = std::min(Dib->Width, Width - x), h = std::min(Dib->Height, Height - y);
  for (std::int32_t k = 0; k < h && w > 0; ++k) {
    std::uint8_t* to = GetRow(y + k);
    if (PixelFormat == rk1g)
      _CopyBits(to, Dib->GetScanLine(k), x, Dib->RowLen, w, 0);
    else
      std::memcpy(to + std::int64_t{x} * 3, Dib->GetScanLine(k), static_cast<std::size_t>(w) * 3);
    FreeRow(y + k);
  }
}

void TRKBitmap::CopyToTDibBitmap(TRKDibbitmap* Dib, std::int32_t x, std::int32_t y, std::int32_t Width,
                                 std::int32_t Height) {
  if (!Dib || x < 0 || y < 0 || Dib->GetPixelFormat() != PixelFormat) return;
  // Cut to the raster as well, so that a rectangle reaching outside reads nothing beyond it.
  const std::int32_t w = std::min({Dib->Width, Width, this->Width - x});
  const std::int32_t h = std::min({Dib->Height, Height, this->Height - y});
  for (std::int32_t k = 0; k < h && w > 0; ++k) {
    const std::uint8_t* from = GetRow(y + k);
    if (PixelFormat == rk1g)
      _CopyBits(Dib->GetScanLine(k), from, 0, rowLen_, w, x);
    else
      std::memcpy(Dib->GetScanLine(k), from + std::int64_t{x} * 3, static_cast<std::size_t>(w) * 3);
    FreeRow(y + k);
  }
}

namespace {

// Whether a mask has pixels of a depth a raster can copy.
bool HasCopiedDepth(const TRKMask* Mask) { return Mask && (Mask->BitsPerPixel == 1 || Mask->BitsPerPixel == 8); }

}  // namespace

void TRKBitmap::CopyFromTRKMask(TRKMask* Mask) {
  CopyFromTRKMaskUnlessStopped(Mask, [] { return false; });
}

bool TRKBitmap::CopyFromTRKMaskUnlessStopped(TRKMask* Mask, const std::function<bool()>& Stopped) {
  if (!Mask) {
    Fill(kWhite8);
    return true;
  }
  if (!HasCopiedDepth(Mask)) return true;
  Allocate(Mask->Width, Mask->Height, Mask->BitsPerPixel == 1 ? rk1g : rk8g);
  for (std::int32_t r = 0; r < Height; ++r) {
    std::memcpy(GetRow(r), Mask->GetScanLine(r), static_cast<std::size_t>(std::min(rowLen_, Mask->RowLen)));
    FreeRow(r);
    if (EndsStopBand(r) && Stopped()) return false;
  }
  Full = Mask->Full;
  return true;
}

bool TRKBitmap::AlphaFromMaskUnlessStopped(TRKMask* Mask, const std::function<bool()>& Stopped) {
  if (isAlphaChannel_) return true;
  // A mask the copy allocates nothing for leaves the channel there is, or an opaque one.
  if (HasCopiedDepth(Mask)) alpha_.reset(new TRKBitmap(TNoPixels{}, Location));
  if (GetAlphaChannel()->CopyFromTRKMaskUnlessStopped(Mask, Stopped)) return true;
  RemoveAlphaChannel();
  return false;
}

void TRKBitmap::CopyToTRKMask(TRKMask* Mask) {
  if (!Mask || (PixelFormat != rk1g && PixelFormat != rk8g)) return;
  Mask->AllocateBits(Width, Height, PixelFormat == rk1g ? 1 : 8);
  for (std::int32_t r = 0; r < Height; ++r) {
    std::memcpy(Mask->GetScanLine(r), GetRow(r), static_cast<std::size_t>(std::min(rowLen_, Mask->RowLen)));
    FreeRow(r);
  }
  Mask->Full = Full;
}
