// Pixel-format conversion of TRKBitmap, in place or into another raster.

#include <cstring>
#include <functional>
#include <vector>

#include "imaging/model/color/BWConversion.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/color/Quantizer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/color/RowColors.h"
#include "imaging/model/color/RowConversion.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Dib.h"

namespace {

constexpr std::uint8_t kBlackIndex = 0;
constexpr std::uint8_t kWhiteIndex = 1;

// The 16-bit grey of a colour, with its own weights 0.212, 0.713 and 0.075.
std::uint16_t Grey16(TRGB c) {
  // The weights add up to 1000, so white gives 255 x 256 = 65280 and pure red 13839. The largest
  // sum before the division is 65,280,000, which fits 32 bits.
  return static_cast<std::uint16_t>((212u * c.r * 256u + 713u * c.g * 256u + 75u * c.b * 256u) / 1000u);
}

void SetGreyPalette(TRKBitmap& to) {
  for (std::int32_t i = 0; i < kPaletteEntries; ++i) {
    auto v = static_cast<std::uint8_t>(i);
    to.SetPalette(i, TRGB{v, v, v});
  }
}

// The rk8p palette and a function giving each pixel's index.
template <typename IndexOf>
void ConvertToPaletteRows(TRKBitmap& from, TRKBitmap& to, IndexOf indexOf) {
  for (std::int32_t y = 0; y < from.Height; ++y) {
    const std::uint8_t* src = from.GetScanLine(y);
    std::uint8_t* dst = to.GetScanLine(y);
    if (src == nullptr || dst == nullptr) continue;
    // indexOf gets the raw source row and x, because what a pixel's bytes mean depends on the
    // source format.
    for (std::int32_t x = 0; x < from.Width; ++x) dst[x] = indexOf(src, x);
  }
}

void ConvertToPalette(TRKBitmap& from, TRKBitmap& to) {
  // Serves the grey sources below; the other cases read their rows directly.
  TRowColors colors(from);
  switch (from.PixelFormat) {
    case rk1g:
      to.SetPalette(kBlackIndex, TRGB{0, 0, 0});
      to.SetPalette(kWhiteIndex, TRGB{255, 255, 255});
      ConvertToPaletteRows(from, to, [](const std::uint8_t* row, std::int32_t x) {
        return _GetPixelbw(row, static_cast<std::uint32_t>(x)) != 0 ? kWhiteIndex : kBlackIndex;
      });
      break;
    case rk8g:
    case rk16g:
      // Entry i of the ramp is grey i, so a pixel's grey value is its index and no search is
      // needed.
      SetGreyPalette(to);
      ConvertToPaletteRows(from, to, [&](const std::uint8_t* row, std::int32_t x) {
        return static_cast<std::uint8_t>(_RGBToGray(colors.At(row, x)));
      });
      break;
    case rk24RGB: {
      std::vector<TRGB> palette(kPaletteEntries);
      // Trains on the whole source and fills `palette` before any pixel is mapped. With fewer than
      // 256 distinct colours the remaining entries stay as the vector created them.
      TRKQuantizer quantizer(from, palette, kPaletteEntries);
      for (std::int32_t i = 0; i < kPaletteEntries; ++i) to.SetPalette(i, palette[i]);
      // The bands share the one quantiser, whose lookups may run at once, and each band writes
      // only its own destination rows.
      QuantizeRowBands(from, to, from.Height, [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t y = first; y < last; ++y) {
          const auto* src = reinterpret_cast<const TRGB*>(from.GetScanLine(y));
          std::uint8_t* dst = to.GetScanLine(y);
          if (src == nullptr || dst == nullptr) continue;
          for (std::int32_t x = 0; x < from.Width; ++x)
            dst[x] = static_cast<std::uint8_t>(quantizer.GetRGBIndex(src[x]));
        }
      });
      break;
    }
    case rk8p:
    case rknull: break;
  }
}

// Every pixel written by `write` (destination row, x, the pixel's colour) from its colour;
// false when Stopped, asked after each band of rows, ended it.
template <typename Write>
bool ConvertByColor(TRKBitmap& from, TRKBitmap& to, const std::function<bool()>& Stopped, Write write) {
  TRowColors colors(from);
  for (std::int32_t y = 0; y < from.Height; ++y) {
    const std::uint8_t* src = from.GetScanLine(y);
    std::uint8_t* dst = to.GetScanLine(y);
    // A row that cannot be reached is skipped, but Stopped is still asked for its band.
    if (src != nullptr && dst != nullptr)
      for (std::int32_t x = 0; x < from.Width; ++x) write(dst, x, y, colors.At(src, x));
    // Rows after y are left unwritten when this returns false, so the caller has to discard or
    // replace the destination.
    if (EndsStopBand(y) && Stopped()) return false;
  }
  return true;
}

// Writes `to` (allocated, of from's size) from `from` by the rules of to's format; false
// when Stopped ended a conversion by colour.
bool ConvertRows(TRKBitmap& from, TRKBitmap& to, const std::function<bool()>& Stopped) {
  // There are no source pixels to read; the destination stays as allocated and the conversion
  // counts as done.
  if (from.PixelFormat == rknull) return true;
  switch (to.PixelFormat) {
    case rk1g:
      // The dither method is taken from the destination, not the source.
      if (to.DefaultDitherMethod != rkThreshold)
        return ConvertByColor(from, to, Stopped, [](std::uint8_t* row, std::int32_t x, std::int32_t y, TRGB c) {
          // The grey is scaled from 0 to 255 down to 0 to 63 to compare with the 8 x 8 pattern. A
          // grey of 200 becomes 50 and sets the bit only where the pattern holds less than 50.
          _SetPixelbw(row, static_cast<std::uint32_t>(x), _RGBToGray(c) / 4 > BWORDERPATTERN[x % 8][y % 8]);
        });
      {
        TProgressRec none;
        // This way and the palette one below do not ask Stopped: once begun they run to the end,
        // and the function returns true.
        _ConvertToBWThresholdEx(from, to, kThresholdFromMean, none);
      }
      break;
    case rk8p: ConvertToPalette(from, to); break;
    case rk8g:
      return ConvertByColor(from, to, Stopped, [](std::uint8_t* row, std::int32_t x, std::int32_t, TRGB c) {
        row[x] = static_cast<std::uint8_t>(_RGBToGray(c));
      });
    case rk16g: {
      const bool oneBit = from.PixelFormat == rk1g;
      const bool grey8 = from.PixelFormat == rk8g || from.PixelFormat == rk16g;
      return ConvertByColor(from, to, Stopped, [&](std::uint8_t* row, std::int32_t x, std::int32_t, TRGB c) {
        // Greys move to the high byte, so 200 becomes 51200; a set 1-bit pixel takes kWhite16
        // instead. Only real colours need the weights of Grey16.
        std::uint16_t w = oneBit ? (c.r != 0 ? kWhite16 : 0) : grey8 ? static_cast<std::uint16_t>(c.r * 256) : Grey16(c);
        // The low byte goes first, which is the order TRowColors relies on when it reads the high
        // byte at 2 * x + 1.
        row[2 * x] = static_cast<std::uint8_t>(w);
        row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
      });
    }
    case rk24RGB:
      return ConvertByColor(from, to, Stopped, [](std::uint8_t* row, std::int32_t x, std::int32_t, TRGB c) {
        std::memcpy(row + 3 * x, &c, 3);
      });
    case rknull: break;
  }
  return true;
}

// A copy of a 1-bit framework bitmap.
void CloneOneBit(TBitmap& source, TBitmap& clone) {
  // The format is changed while the bitmap is a single pixel, so that the full-size raster is only
  // made as 1-bit.
  clone.SetSize(1, 1);
  clone.SetPixelFormat(pf1bit);
  clone.SetSize(source.Width(), source.Height());
  auto rowBytes = static_cast<std::size_t>(DibRowLength(source.Width(), 1));
  for (int y = 0; y < source.Height(); ++y) std::memcpy(clone.ScanLine(y), source.ScanLine(y), rowBytes);
}

}  // namespace

void TRKBitmap::SetPixelFormat(TRKPixelFormat NewFormat) {
  if (NewFormat != PixelFormat) ConvertToPixelFormat(NewFormat);
}

void TRKBitmap::ConvertToPixelFormat(TRKPixelFormat NewFormat) {
  // The predicate never stops the work, so the result carries no news and is dropped.
  ConvertToPixelFormatUnlessStopped(NewFormat, [] { return false; });
}

bool TRKBitmap::ConvertToPixelFormatUnlessStopped(TRKPixelFormat NewFormat, const std::function<bool()>& Stopped) {
  // The in-place attempt comes before Rebuild and returns false without having changed anything
  // when it does not apply.
  if (NewFormat == PixelFormat || ConvertFrameworkBitmapInPlace(NewFormat)) return true;
  bool converted = false;
  Rebuild([&](TRKBitmap& old) {
    // `old` holds the former raster while this object receives the new rows, so source and
    // destination never share storage.
    converted = old.ConvertIntoUnlessStopped(*this, NewFormat, Stopped);
    // A stopped conversion gives the half-made rows back for the old ones, as a failed one does.
    if (!converted) {
      old.SwitchTo(this);
      return;
    }
    // The row conversion handles colours only, so the alpha data is carried over separately, and
    // only after success.
    alpha_ = std::move(old.alpha_);
  });
  return converted;
}

bool TRKBitmap::ConvertIntoUnlessStopped(TRKBitmap& Dest, TRKPixelFormat NewFormat,
                                         const std::function<bool()>& Stopped) {
  Dest.Allocate(Width, Height, NewFormat);
  // On a stop Dest keeps its new format with only some of its rows written.
  if (!ConvertRows(*this, Dest, Stopped)) return false;
  // Comes after the rows because ConvertRows is what sets the palette entries of an rk8p
  // destination.
  Dest.UpdateTBitmapPalette();
  return true;
}

// The two conversions that framework-bitmap storage makes on the framework bitmap itself;
// every other one goes through a new storage like memory and file storage do.
bool TRKBitmap::ConvertFrameworkBitmapInPlace(TRKPixelFormat NewFormat) {
  if (Location != rkTBitmap || FrameworkBitmap == nullptr) return false;
  TProgressRec none;
  if (FrameworkBitmap->PixelFormat() == pf1bit && NewFormat == rk24RGB) {
    // _Conv1to24 shrinks its destination to one pixel before it reads the source, so the framework
    // bitmap cannot be both; the pixels are read from a copy.
    TBitmap clone;
    CloneOneBit(*FrameworkBitmap, clone);
    _Conv1to24(clone, *FrameworkBitmap, none);
  } else if (FrameworkBitmap->PixelFormat() == pf24bit && NewFormat == rk1g) {
    // The black-and-white converters take a TRKBitmap, so the framework bitmap is wrapped in one.
    // The dither method is read from this object, not from the wrapper.
    TRKBitmap wrapper;
    wrapper.EncapsulateTBitmap(FrameworkBitmap, false);
    if (DefaultDitherMethod == rkOrdered)
      _ConvertToBWOrdered(wrapper, none);
    else
      _ConvertToBWThreshold(wrapper, kThresholdFromMean, none);
  } else {
    return false;
  }
  // The framework bitmap has changed beneath this object, so everything derived from its format is
  // renewed: the bit count first, since the row length is computed from it, and the scanlines
  // last.
  PixelFormat = NewFormat;
  bitCount_ = RKBitCountOf(NewFormat);
  rowLen_ = RowLenOf(Width, Height, bitCount_);
  palette_.clear();
  paletteLength_ = 0;
  BuildBitmapScanlines();
  return true;
}
