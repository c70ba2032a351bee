/*
 * Decodes single pixels to colours by the format noted at construction; an rk8p palette is copied
 * then, so later palette changes in the bitmap are not seen.
 */
#include "imaging/model/color/RowColors.h"

#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/raster/RKBitmap.h"

namespace {

constexpr TRGB kBlackRgb{0, 0, 0};
constexpr TRGB kWhiteRgb{255, 255, 255};

TRGB GreyColor(std::uint8_t v) { return TRGB{v, v, v}; }

}  // namespace

TRowColors::TRowColors(TRKBitmap& Bitmap) : format_(Bitmap.PixelFormat) {
  if (format_ != rk8p) return;
  // All 256 entries are present, so any index byte can be looked up without a range check.
  palette_.resize(256);
  for (std::int32_t i = 0; i < 256; ++i) palette_[i] = Bitmap.GetPalette(i);
}

TRGB TRowColors::At(const std::uint8_t* Row, std::int32_t x) const {
  switch (format_) {
    case rk1g: return _GetPixelbw(Row, static_cast<std::uint32_t>(x)) != 0 ? kWhiteRgb : kBlackRgb;
    case rk8p: return palette_[Row[x]];
    case rk8g: return GreyColor(Row[x]);
    // The low byte at 2 * x is ignored.
    case rk16g: return GreyColor(Row[2 * x + 1]);
    case rk24RGB: return reinterpret_cast<const TRGB*>(Row)[x];
    case rknull: break;
  }
  return kBlackRgb;
}
