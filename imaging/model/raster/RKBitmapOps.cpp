// Copying, filling, resizing and single-pixel access of TRKBitmap.

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/core/OutOfMemory.h"

namespace {

constexpr std::uint8_t kWhiteByte = 255;
constexpr TRGB kWhiteRGB{255, 255, 255};

// Sets or clears `count` pixels of a 1-bit row from pixel x.
void SetBitRun(std::uint8_t* row, std::int64_t x, std::int64_t count, bool set) {
  while (count > 0 && x % 8 != 0) {
    _SetPixelbw(row, static_cast<std::uint32_t>(x++), set);
    --count;
  }
  std::memset(row + x / 8, set ? 0xFF : 0x00, static_cast<std::size_t>(count / 8));
  x += count / 8 * 8;
  for (std::int64_t i = 0; i < count % 8; ++i) _SetPixelbw(row, static_cast<std::uint32_t>(x + i), set);
}

// One value written as runs of pixels into rows of one format: rk1g sets (value not 0) or
// clears, 8-bit formats take the low byte, rk16g the low 16 bits, rk24RGB the colour.
class PixelRun {
 public:
  // Runs of up to `longest` pixels.
  PixelRun(TRKPixelFormat format, std::int32_t value, std::int64_t longest) : format_(format), value_(value) {
    if (format == rk16g) {
      bytes_.resize(static_cast<std::size_t>(longest) * 2);
      for (std::size_t i = 0; i < bytes_.size(); i += 2) {
        bytes_[i] = static_cast<std::uint8_t>(value);
        bytes_[i + 1] = static_cast<std::uint8_t>(value >> 8);
      }
    } else if (format == rk24RGB) {
      TRGB color = TColor2TRGB(value);
      bytes_.resize(static_cast<std::size_t>(longest) * 3);
      for (std::size_t i = 0; i < bytes_.size(); i += 3) std::memcpy(&bytes_[i], &color, 3);
    }
  }

  void WriteTo(std::uint8_t* row, std::int64_t x, std::int64_t count) const {
    if (count <= 0) return;
    switch (format_) {
      case rk1g: SetBitRun(row, x, count, value_ != 0); break;
      case rk8p:
      case rk8g: std::memset(row + x, static_cast<std::uint8_t>(value_), static_cast<std::size_t>(count)); break;
      case rk16g: std::memcpy(row + x * 2, bytes_.data(), static_cast<std::size_t>(count) * 2); break;
      case rk24RGB: std::memcpy(row + x * 3, bytes_.data(), static_cast<std::size_t>(count) * 3); break;
      case rknull: break;
    }
  }

 private:
  TRKPixelFormat format_;
  std::int32_t value_;
  std::vector<std::uint8_t> bytes_;
};

// Copies `count` pixels from pixel fromX of one row to pixel toX of a row of the same bit
// count; a 1-bit row keeps its other bits.
void CopyPixels(std::uint8_t* to, std::int64_t toX, const std::uint8_t* from, std::int64_t fromX,
                std::int32_t fromRowLen, std::int64_t count, std::int32_t bitCount) {
  if (bitCount == 1) {
    _CopyBits(to, from, static_cast<std::int32_t>(toX), fromRowLen, static_cast<std::int32_t>(count),
              static_cast<std::int32_t>(fromX));
    return;
  }
  const std::int64_t bytesPerPixel = bitCount / 8;
  std::memcpy(to + toX * bytesPerPixel, from + fromX * bytesPerPixel, static_cast<std::size_t>(count * bytesPerPixel));
}

// Where the old image starts on a side that changes from oldSide to newSide pixels:
// nothing moves at the start, half the difference (truncated) in the centre, all of it at
// the end (align counts as both alignment enumerations do). Negative when the side shrinks.
std::int64_t PlacementOffset(std::int32_t oldSide, std::int32_t newSide, int align) {
  const std::int64_t difference = std::int64_t{newSide} - std::max(oldSide, 0);
  return align == 1 ? difference / 2 : align == 2 ? difference : 0;
}

}  // namespace

void TRKBitmap::Assign(TObject* Source) {
  if (auto* raster = dynamic_cast<TRKBitmap*>(Source))
    AssignFrom(*raster, true);
  else if (auto* bitmap = dynamic_cast<TBitmap*>(Source))
    CopyFromTBitmap(bitmap);
}

void TRKBitmap::AssignImage(TRKBitmap* Source) {
  if (Source == nullptr) return;
  AssignFrom(*Source, false);
  Full = false;
}

void TRKBitmap::AssignFrom(TRKBitmap& Source, bool WithAlphaAndDither) {
  if (&Source == this) return;
  // The framework bitmap is reshaped in place, so an encapsulated one stays the caller's
  // and the alpha channel stays. A source without pixels leaves no storage here either,
  // rather than a framework bitmap that no pixel format describes.
  const bool inPlace = Location == rkTBitmap && Source.Storable();
  // Freeing the image frees the alpha channel, which may be the source itself: it lives
  // until the copy is done.
  std::unique_ptr<TRKBitmap> oldAlpha;
  if (!inPlace) {
    oldAlpha = std::move(alpha_);
    FreeImage();
  }
  Width = Source.Width;
  Height = Source.Height;
  PixelFormat = Source.PixelFormat;
  AllocateImage();
  Full = Source.Full;
  const bool fileToFile = Location == rkFile && Source.Location == rkFile && HasPixels() && Source.HasPixels();
  const bool copied =
      fileToFile ? Source.mapped_->CopyTo(*mapped_, 0, 0,
                                          static_cast<std::uint64_t>(rowLen_) * static_cast<std::uint64_t>(Height))
                 : CopyRowsFrom(Source, Height, std::int64_t{8} * std::min(rowLen_, Source.rowLen_));
  if (!copied) {
    // An image of zeros must not pass for the source's.
    FreeImage();
    throw EOutOfMemory();
  }
  if (WithAlphaAndDither) {
    if (!isAlphaChannel_ && Source.alpha_) GetAlphaChannel()->Assign(Source.alpha_.get());
    DefaultDitherMethod = Source.DefaultDitherMethod;
  }
  CopyPaletteFrom(Source);
  UpdateTBitmapPalette();
}

void TRKBitmap::CopyRectTo(TRKBitmap* Dest, std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX,
                           std::int32_t DstY, std::int32_t Width, std::int32_t Height) {
  if (Dest == nullptr || Dest == this || Dest->PixelFormat != PixelFormat) return;
  if (!HasPixels() || !Dest->HasPixels()) return;
  // 64 bits, so that no clipping step can overflow.
  std::int64_t sx = SrcX, sy = SrcY, dx = DstX, dy = DstY, w = Width, h = Height;
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  // A start beyond either raster falls back to its last column or row, which is then
  // copied; a negative source start does not shift the destination.
  dx = std::min<std::int64_t>(dx, Dest->Width - 1);
  dy = std::min<std::int64_t>(dy, Dest->Height - 1);
  sx = std::clamp<std::int64_t>(sx, 0, this->Width - 1);
  sy = std::clamp<std::int64_t>(sy, 0, this->Height - 1);
  w = std::min({w, this->Width - sx, Dest->Width - dx});
  h = std::min({h, this->Height - sy, Dest->Height - dy});
  if (w <= 0 || h <= 0) return;
  for (std::int64_t r = 0; r < h; ++r) {
    const std::uint8_t* from = GetScanLine(static_cast<std::int32_t>(sy + r));
    std::uint8_t* to = Dest->GetScanLine(static_cast<std::int32_t>(dy + r));
    if (from == nullptr || to == nullptr) return;
    CopyPixels(to, dx, from, sx, rowLen_, w, bitCount_);
  }
}

void TRKBitmap::MoveRegion(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t DstX,
                           std::int32_t DstY, std::int32_t FillValue) {
  if (!HasPixels()) return;
  // The part of the rectangle outside the raster has no pixels to move.
  std::int64_t left = std::max(x1, 0), top = std::max(y1, 0);
  std::int64_t right = std::min(x2, Width - 1), bottom = std::min(y2, Height - 1);
  if (right < left || bottom < top) return;
  std::int64_t toX = static_cast<std::int64_t>(DstX) + (left - x1);
  std::int64_t toY = static_cast<std::int64_t>(DstY) + (top - y1);
  toX = std::min<std::int64_t>(toX, INT32_MAX);
  toY = std::min<std::int64_t>(toY, INT32_MAX);
  auto w = static_cast<std::int32_t>(right - left + 1);
  auto h = static_cast<std::int32_t>(bottom - top + 1);
  TRKBitmap region;
  region.Allocate(w, h, PixelFormat);
  CopyRectTo(&region, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), 0, 0, w, h);
  FillRect(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
           static_cast<std::int32_t>(bottom), FillValue);
  region.CopyRectTo(this, 0, 0, static_cast<std::int32_t>(toX), static_cast<std::int32_t>(toY), w, h);
}

void TRKBitmap::FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t Value) {
  if (!HasPixels()) return;
  std::int64_t left = std::max(x1, 0), top = std::max(y1, 0);
  std::int64_t right = std::min(x2, Width - 1), bottom = std::min(y2, Height - 1);
  if (right < left || bottom < top) return;
  const std::int64_t count = right - left + 1;
  const PixelRun run(PixelFormat, Value, count);
  for (std::int64_t y = top; y <= bottom; ++y) {
    std::uint8_t* row = GetScanLine(static_cast<std::int32_t>(y));
    if (row == nullptr) return;
    run.WriteTo(row, left, count);
  }
}

void TRKBitmap::Fill(std::int32_t Value) {
  if (!HasPixels()) return;
  switch (PixelFormat) {
    case rk1g:
    case rk8p:
    case rk8g: {
      // Whole rows, padding included.
      std::uint8_t byte = PixelFormat == rk1g ? (Value != 0 ? 0xFF : 0x00) : static_cast<std::uint8_t>(Value);
      for (std::int32_t y = 0; y < Height; ++y) {
        std::uint8_t* row = GetScanLine(y);
        if (row == nullptr) return;
        std::memset(row, byte, static_cast<std::size_t>(rowLen_));
      }
      Full = PixelFormat == rk1g ? Value != 0 : Value == kWhiteByte;
      break;
    }
    case rk16g:
      FillRect(0, 0, Width - 1, Height - 1, Value);
      Full = Value == kWhite16;
      break;
    case rk24RGB:
      FillRect(0, 0, Width - 1, Height - 1, Value);
      Full = EqualRGB(TColor2TRGB(Value), kWhiteRGB);
      break;
    case rknull: break;
  }
}

void TRKBitmap::SetWidth(std::int32_t NewWidth) {
  if (NewWidth != Width) ChangeSize(NewWidth, Height);
}

void TRKBitmap::SetHeight(std::int32_t NewHeight) {
  if (NewHeight != Height) ChangeSize(Width, NewHeight);
}

// One of the two sides changes; the overlapping top-left part stays. The alpha channel
// follows once the raster has its new size, so that a failure leaves both at the old one.
void TRKBitmap::ChangeSize(std::int32_t NewWidth, std::int32_t NewHeight) {
  const std::int32_t otherSide = NewWidth != Width ? Height : Width;
  if (Location != rkTBitmap && PixelFormat != rknull && otherSide > 0) {
    Rebuild([&](TRKBitmap& old) {
      Allocate(NewWidth, NewHeight, old.PixelFormat);
      // Only the kept pixels move, so that every new pixel is 0 whatever the storage.
      if (!CopyRowsFrom(old, std::min(Height, old.Height), std::int64_t{std::min(Width, old.Width)} * bitCount_))
        throw EOutOfMemory();
      // The palette is kept too: the pixels that stay are indices into it.
      CopyPaletteFrom(old);
      if (old.alpha_) old.alpha_->ChangeSize(NewWidth, NewHeight);
      alpha_ = std::move(old.alpha_);
    });
    Full = false;
    return;
  }
  if (Location == rkTBitmap) {
    // A raster that had no pixels gets a framework bitmap in its own format, whose rows
    // match the format's row length.
    if (FrameworkBitmap == nullptr) ReshapeFrameworkBitmap();
    FrameworkBitmap->SetSize(NewWidth, NewHeight);
    Width = FrameworkBitmap->Width();
    Height = FrameworkBitmap->Height();
    rowLen_ = RowLenOf(Width, Height, bitCount_);
    BuildBitmapScanlines();
  } else {
    // No pixels before or after: only the field changes.
    Width = NewWidth;
    Height = NewHeight;
  }
  if (alpha_) alpha_->ChangeSize(NewWidth, NewHeight);
}

void TRKBitmap::Resize(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t BackgroundValue,
                       std::int32_t AlphaFillValue, TRKHAlign HAlign, TRKVAlign VAlign) {
  // Nothing to place on a raster left without pixels; the placement arithmetic below
  // holds only for sides of 0 and more.
  if (NewWidth <= 0 || NewHeight <= 0) {
    SetWidth(NewWidth);
    SetHeight(NewHeight);
    return;
  }
  if (NewWidth == Width && NewHeight == Height) return;
  // A framework bitmap changes its size in place (and may be the caller's), so there the
  // image is moved within it.
  if (Location == rkTBitmap || PixelFormat == rknull) {
    ResizeInPlace(NewWidth, NewHeight, BackgroundValue, AlphaFillValue, HAlign, VAlign);
    return;
  }
  // One allocation of the new size, into which every row is written once.
  Rebuild([&](TRKBitmap& old) {
    Allocate(NewWidth, NewHeight, old.PixelFormat);
    if (!PlaceRowsFrom(old, PlacementOffset(old.Width, NewWidth, HAlign),
                       PlacementOffset(old.Height, NewHeight, VAlign), BackgroundValue))
      throw EOutOfMemory();
    CopyPaletteFrom(old);
    if (old.alpha_) old.alpha_->Resize(NewWidth, NewHeight, AlphaFillValue, AlphaFillValue, HAlign, VAlign);
    alpha_ = std::move(old.alpha_);
  });
  Full = false;
}

// Every row of this freshly allocated raster is written once: the pixels of Old that land
// inside it when Old's top left is put at (dx, dy), FillValue around them. Fresh storage
// is zero, and so stay the bytes after each row's last pixel. False when a row of either
// raster cannot be reached.
bool TRKBitmap::PlaceRowsFrom(TRKBitmap& Old, std::int64_t dx, std::int64_t dy, std::int32_t FillValue) {
  const PixelRun fill(PixelFormat, FillValue, Width);
  const std::int64_t fromX = std::max<std::int64_t>(-dx, 0), fromY = std::max<std::int64_t>(-dy, 0);
  const std::int64_t toX = std::max<std::int64_t>(dx, 0), toY = std::max<std::int64_t>(dy, 0);
  std::int64_t keptWidth = std::min(Old.Width - fromX, Width - toX);
  std::int64_t keptHeight = std::min(Old.Height - fromY, Height - toY);
  if (!Old.HasPixels() || keptWidth <= 0 || keptHeight <= 0) keptWidth = keptHeight = 0;
  for (std::int32_t y = 0; y < Height; ++y) {
    std::uint8_t* row = GetScanLine(y);
    if (row == nullptr) return false;
    if (y < toY || y >= toY + keptHeight) {
      fill.WriteTo(row, 0, Width);
      continue;
    }
    const std::uint8_t* from = Old.GetScanLine(static_cast<std::int32_t>(fromY + y - toY));
    if (from == nullptr) return false;
    fill.WriteTo(row, 0, toX);
    CopyPixels(row, toX, from, fromX, Old.rowLen_, keptWidth, bitCount_);
    fill.WriteTo(row, toX + keptWidth, Width - toX - keptWidth);
  }
  return true;
}

// The image is moved within the raster as its sides change, on the raster and on its alpha
// channel alike.
void TRKBitmap::ResizeInPlace(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t BackgroundValue,
                              std::int32_t AlphaFillValue, TRKHAlign HAlign, TRKVAlign VAlign) {
  // An old side below 0 has no columns or rows to keep, like one of 0.
  const std::int32_t w0 = std::max(Width, 0);
  const std::int32_t h0 = std::max(Height, 0);
  // Every placement step is done on the raster and, with its own fill value, on its alpha
  // channel.
  auto onLayers = [&](auto&& step) {
    step(*this, BackgroundValue);
    if (alpha_) step(*alpha_, AlphaFillValue);
  };
  if (NewWidth < w0 && HAlign != rkhLeft) {
    std::int32_t from = HAlign == rkhCenter ? (w0 - NewWidth) / 2 : w0 - NewWidth;
    onLayers([&](TRKBitmap& b, std::int32_t fill) { b.MoveRegion(from, 0, from + NewWidth - 1, h0 - 1, 0, 0, fill); });
  }
  if (NewHeight < h0 && VAlign != rkvTop) {
    std::int32_t from = VAlign == rkvCenter ? (h0 - NewHeight) / 2 : h0 - NewHeight;
    onLayers([&](TRKBitmap& b, std::int32_t fill) { b.MoveRegion(0, from, w0 - 1, from + NewHeight - 1, 0, 0, fill); });
  }
  SetWidth(NewWidth);
  SetHeight(NewHeight);
  if (w0 < NewWidth) {
    std::int32_t to = HAlign == rkhCenter ? (NewWidth - w0) / 2 : HAlign == rkhRight ? NewWidth - w0 : 0;
    std::int32_t rows = std::min(h0, NewHeight);
    onLayers([&](TRKBitmap& b, std::int32_t fill) {
      b.FillRect(w0, 0, NewWidth - 1, NewHeight - 1, fill);
      if (to != 0) b.MoveRegion(0, 0, w0 - 1, rows - 1, to, 0, fill);
    });
  }
  if (h0 < NewHeight) {
    std::int32_t to = VAlign == rkvCenter ? (NewHeight - h0) / 2 : VAlign == rkvBottom ? NewHeight - h0 : 0;
    onLayers([&](TRKBitmap& b, std::int32_t fill) {
      b.FillRect(0, h0, NewWidth - 1, NewHeight - 1, fill);
      if (to != 0) b.MoveRegion(0, 0, NewWidth - 1, h0 - 1, 0, to, fill);
    });
  }
}

std::uint8_t* TRKBitmap::PixelAddress(std::int32_t x, std::int32_t y, std::int32_t BitCount) {
  if (x < 0 || y < 0 || x >= Width || y >= Height || bitCount_ != BitCount) return nullptr;
  std::uint8_t* row = GetScanLine(y);
  if (row == nullptr) return nullptr;
  return row + (BitCount == 1 ? x / 8 : static_cast<std::size_t>(x) * (BitCount / 8));
}

bool TRKBitmap::GetPixels_rk1g(std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = PixelAddress(x, y, 1);
  return p != nullptr && _GetPixelbw(p, x % 8) != 0;
}

void TRKBitmap::SetPixels_rk1g(std::int32_t x, std::int32_t y, bool Value) {
  std::uint8_t* p = PixelAddress(x, y, 1);
  if (p == nullptr) return;
  _SetPixelbw(p, x % 8, Value);
  if (!Value) Full = false;
}

std::uint8_t TRKBitmap::GetPixels_rk8(std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = PixelAddress(x, y, 8);
  return p != nullptr ? *p : 0;
}

void TRKBitmap::SetPixels_rk8(std::int32_t x, std::int32_t y, std::uint8_t Value) {
  std::uint8_t* p = PixelAddress(x, y, 8);
  if (p == nullptr) return;
  *p = Value;
  if (Value != kWhiteByte) Full = false;
}

std::uint16_t TRKBitmap::GetPixels_rk16g(std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = PixelAddress(x, y, 16);
  return p != nullptr ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
}

void TRKBitmap::SetPixels_rk16g(std::int32_t x, std::int32_t y, std::uint16_t Value) {
  std::uint8_t* p = PixelAddress(x, y, 16);
  if (p == nullptr) return;
  p[0] = static_cast<std::uint8_t>(Value);
  p[1] = static_cast<std::uint8_t>(Value >> 8);
  if (Value != kWhite16) Full = false;
}

TRGB TRKBitmap::GetPixels_rk24RGB(std::int32_t x, std::int32_t y) {
  const TRGB* p = GetPPixels_rk24RGB(x, y);
  return p != nullptr ? *p : TRGB{};
}

void TRKBitmap::SetPixels_rk24RGB(std::int32_t x, std::int32_t y, TRGB Value) {
  TRGB* p = GetPPixels_rk24RGB(x, y);
  if (p == nullptr) return;
  *p = Value;
  if (!EqualRGB(Value, kWhiteRGB)) Full = false;
}

TRGB* TRKBitmap::GetPPixels_rk24RGB(std::int32_t x, std::int32_t y) {
  return reinterpret_cast<TRGB*>(PixelAddress(x, y, 24));
}

TRGB TRKBitmap::GetPixels(std::int32_t x, std::int32_t y) {
  switch (PixelFormat) {
    case rk1g: return GetPixels_rk1g(x, y) ? kWhiteRGB : TRGB{};
    case rk8p: return GetPalette(GetPixels_rk8(x, y));
    case rk8g: {
      std::uint8_t grey = GetPixels_rk8(x, y);
      return CreateRGB(grey, grey, grey);
    }
    case rk16g: {
      auto grey = static_cast<std::uint8_t>(GetPixels_rk16g(x, y) >> 8);
      return CreateRGB(grey, grey, grey);
    }
    case rk24RGB: return GetPixels_rk24RGB(x, y);
    case rknull: break;
  }
  return TRGB{};
}

std::uint8_t TRKBitmap::GetAlpha(std::int32_t x, std::int32_t y) {
  TRKBitmap* alpha = GetAlphaChannel();
  return alpha != nullptr ? alpha->GetPixels_rk8(x, y) : kWhiteByte;
}

void TRKBitmap::SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t Value) {
  TRKBitmap* alpha = GetAlphaChannel();
  if (alpha == nullptr) return;
  alpha->SetPixels_rk8(x, y, Value);
  if (Value != kWhiteByte) Full = false;
}

TRGB TRKBitmap::GetPalette(std::int32_t Index) {
  return Index >= 0 && Index < paletteLength_ ? palette_[Index] : TRGB{};
}

void TRKBitmap::SetPalette(std::int32_t Index, TRGB Value) {
  if (Index >= 0 && Index < paletteLength_) palette_[Index] = Value;
  UpdateTBitmapPalette();
}
