// The single-image view's image: clearing, copying in, where its pixels are kept, and
// drawing it into the client area.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/Bitmap.h"

namespace {

// One bitmap pixel as blue, green, red, alpha.
std::uint32_t PixelBGRA(TRKBitmap& raster, const std::uint8_t* row, std::int32_t x) {
  std::uint8_t b = 0;
  std::uint8_t g = 0;
  std::uint8_t r = 0;
  switch (raster.PixelFormat) {
    case rk24RGB:
      b = row[3 * x];
      g = row[3 * x + 1];
      r = row[3 * x + 2];
      break;
    case rk1g:
      b = g = r = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      break;
    case rk8g: b = g = r = row[x]; break;
    case rk16g: b = g = r = row[2 * x + 1]; break;
    case rk8p: {
      const TRGB c = raster.GetPalette(row[x]);
      b = c.b;
      g = c.g;
      r = c.r;
      break;
    }
    default: break;
  }
  return b | (g << 8) | (r << 16) | 0xFF000000u;
}

// One client row from one bitmap row, a bitmap column per client pixel.
void DrawRow(TRKBitmap& raster, const std::uint8_t* source, const std::vector<std::int32_t>& columns, bool contiguous,
             std::uint32_t* pixels) {
  if (raster.PixelFormat != rk24RGB) {
    for (std::size_t i = 0; i < columns.size(); ++i) pixels[i] = PixelBGRA(raster, source, columns[i]);
  } else if (contiguous) {
    const std::uint8_t* p = source + 3 * static_cast<std::ptrdiff_t>(columns.front());
    std::size_t i = 0;
    // Four pixels from three little-endian words: b g r b | g r b g | r b g r.
    for (; i + 4 <= columns.size(); i += 4, p += 12) {
      std::uint32_t w[3];
      std::memcpy(w, p, sizeof w);
      pixels[i] = w[0] | 0xFF000000u;
      pixels[i + 1] = (w[0] >> 24) | (w[1] << 8) | 0xFF000000u;
      pixels[i + 2] = (w[1] >> 16) | (w[2] << 16) | 0xFF000000u;
      pixels[i + 3] = (w[2] >> 8) | 0xFF000000u;
    }
    for (; i < columns.size(); ++i, p += 3) pixels[i] = p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
  } else {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const std::uint8_t* p = source + 3 * static_cast<std::ptrdiff_t>(columns[i]);
      pixels[i] = p[0] | (p[1] << 8) | (p[2] << 16) | 0xFF000000u;
    }
  }
}

}  // namespace

void TRastekView::Clear() {
  raster_->Fill(static_cast<std::int32_t>(ColorToRGB(Background)));
  RemoveAlphaChannel(false);
  Update();
}

void TRastekView::Blank() {
  raster_->Allocate(1, 1, raster_->PixelFormat == rknull ? rk24RGB : raster_->PixelFormat);
  Clear();
}

bool TRastekView::GetIsEmpty() { return raster_->Width <= 1 && raster_->Height <= 1; }

void TRastekView::SetLegacyBitmap(bool Value) {
  if (Value == legacyBitmap_) return;
  if (!Value) {
    // The raster takes the framework bitmap as its own and frees it on the move.
    if (raster_->FrameworkBitmap == frameworkBitmap_.get()) {
      raster_->Encapsulated = false;
      static_cast<void>(frameworkBitmap_.release());
    }
    raster_->SetLocation(rkFile);
  } else {
    raster_->SetLocation(rkTBitmap);
    if (raster_->FrameworkBitmap != nullptr && !raster_->Encapsulated) {
      raster_->Encapsulated = true;
      frameworkBitmap_.reset(raster_->FrameworkBitmap);
    }
  }
  legacyBitmap_ = Value;
  CallBitmapChangeEvents();
  Update();
}

void TRastekView::Assign(TObject* Source) {
  if (Source == nullptr) {
    Clear();
  } else if (auto* view = dynamic_cast<TRastekView*>(Source)) {
    raster_->Assign(view->GetRKBitmap());
    Background = view->Background;
    SetColor(Background);
    SetDPI(view->DPIX, view->DPIY);
    Update();
    ImageChange();
  } else if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
    raster_->CopyFromTBitmap(bitmap);
    if (raster_->PixelFormat != rk1g && raster_->PixelFormat != rk24RGB) raster_->SetPixelFormat(rk24RGB);
    Update();
    ImageChange();
  }
}

// Background around the image, then the image's visible part drawn nearest-neighbour
// through the lookup tables, in the marked part of the surface. While painting is locked
// the surface keeps what it shows.
void TRastekView::Paint() {
  if (PaintLock > 0) return;
  std::unique_lock<std::recursive_mutex> writing(ImageWriteLock, std::try_to_lock);
  if (!writing.owns_lock()) return;
  const TRect& marked = TCustomControl::UpdateRect();
  const bool image = !tablesX_.Empty() && !tablesY_.Empty();
  const TRect picture = image ? Rect(OffsetX, OffsetY, OffsetX + PaintWidth, OffsetY + PaintHeight) : Rect(0, 0, 0, 0);
  TCanvas& canvas = *Canvas();
  canvas.Brush.Color = Background;
  canvas.Brush.Style = bsSolid;
  for (const TRect& band : {Rect(marked.Left, marked.Top, marked.Right, std::min(marked.Bottom, picture.Top)),
                            Rect(marked.Left, std::max(marked.Top, picture.Bottom), marked.Right, marked.Bottom),
                            Rect(marked.Left, picture.Top, std::min(marked.Right, picture.Left), picture.Bottom),
                            Rect(std::max(marked.Left, picture.Right), picture.Top, marked.Right, picture.Bottom)}) {
    if (band.Right > band.Left && band.Bottom > band.Top) canvas.FillRect(band);
  }
  if (!image) return;
  const TDibSurface surface = canvas.Surface();
  if (!surface.Valid() || surface.BitCount != 32) return;
  const std::int32_t left = std::max({OffsetX, marked.Left, 0});
  const std::int32_t right = std::min({OffsetX + PaintWidth, marked.Right, surface.Width});
  const std::int32_t top = std::max({OffsetY, marked.Top, 0});
  const std::int32_t bottom = std::min({OffsetY + PaintHeight, marked.Bottom, surface.Height});
  if (left >= right || top >= bottom) return;
  const auto bmpAt = [](const TRKAxisTables& t, const Windows& w, std::int32_t d) {
    const std::size_t i = std::min(static_cast<std::size_t>(w.scrToBmp + d), t.ScrToBmp.size() - 1);
    return t.ScrToBmp[i];
  };
  std::vector<std::int32_t> columns(static_cast<std::size_t>(right - left));
  for (std::int32_t x = left; x < right; ++x) columns[static_cast<std::size_t>(x - left)] = bmpAt(tablesX_, windowX_, x - OffsetX);
  // At 100 % the columns follow each other and need no table.
  const bool contiguous = columns.back() - columns.front() == static_cast<std::int32_t>(columns.size()) - 1;
  const std::size_t rowBytes = columns.size() * 4;
  // Consecutive client rows showing the same bitmap row copy the one drawn before.
  std::int32_t lastRow = -1;
  const std::uint8_t* lastDest = nullptr;
  for (std::int32_t y = top; y < bottom; ++y) {
    const std::int32_t row = bmpAt(tablesY_, windowY_, y - OffsetY);
    std::uint8_t* dest = surface.Row(y) + static_cast<std::ptrdiff_t>(left) * 4;
    if (row == lastRow) {
      std::memcpy(dest, lastDest, rowBytes);
      continue;
    }
    const std::uint8_t* source = raster_->GetScanLine(row);
    if (source == nullptr) continue;
    DrawRow(*raster_, source, columns, contiguous, reinterpret_cast<std::uint32_t*>(dest));
    lastRow = row;
    lastDest = dest;
  }
}
