/*
 * Keeps a raster in a file as a grid of equally sized bottom-up DIB tiles and maps tiles into
 * memory when their pixels are needed. AllocateBits, called directly or through the setters, must
 * succeed before any pixel access, and FreeBits returns the object to its empty state. Rectangle
 * methods check their bounds and let ForEachPiece cut the area into per-tile pieces. Pixel access,
 * copying from a source bitmap, callbacks and drawing share one cached view, while GetBitmap maps
 * views of its own and holds them until ReleaseBitmap writes the bitmap back.
 */
#include "imaging/model/raster/VirtualBitmap.h"

#include <algorithm>
#include <cstring>

#include "imaging/model/raster/BitmapMapXCopy.h"
#include "imaging/model/raster/CopyBits.h"
#include "imaging/model/raster/OneBitThumbnail.h"
#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/DrawDib.h"

namespace {

// Tile sides per bit count: each tile is a whole number of 64 KiB, the file's view granularity.
bool TileSides(std::int32_t bitCount, std::int32_t& width, std::int32_t& height) {
  // At 1 bit a tile takes 128 * 512 = 65536 bytes, at 8 bits 256 * 256 = 65536, and at 24 bits
  // 1536 * 512 = 786432, which is 12 * 65536. MapTile relies on this for the alignment of its
  // offsets.
  switch (bitCount) {
    case 1:
      width = 1024;
      height = 512;
      return true;
    case 8:
      width = height = 256;
      return true;
    case 24:
      width = height = 512;
      return true;
    default:
      return false;
  }
}

TPixelFormat BitmapFormatOf(std::int32_t bitCount) {
  return bitCount == 1 ? pf1bit : bitCount == 8 ? pf8bit : pf24bit;
}

// 8-bit and 24-bit rows are copied as raw bytes, so the depths must match; palette indices are not
// translated. Only 1-bit sources can be expanded, to 24-bit black and white.
bool SourceFits(TRKPixelFormat source, std::int32_t bitCount) {
  switch (source) {
    case rk1g: return bitCount == 1 || bitCount == 24;
    case rk8p:
    case rk8g: return bitCount == 8;
    case rk24RGB: return bitCount == 24;
    default: return false;
  }
}

// Scales a source coordinate relative to the source rectangle onto the destination; pieces
// that meet in the source meet in the destination.
std::int32_t Scale(std::int32_t offset, std::int32_t srcSize, std::int32_t dst, std::int32_t dstSize) {
  // The product is formed in 64 bits and the quotient truncated. With srcSize 1000, dst 10 and
  // dstSize 300, offset 256 gives 10 + 76 = 86 and offset 512 gives 10 + 153 = 163.
  return dst + static_cast<std::int32_t>(std::int64_t{offset} * dstSize / srcSize);
}

}  // namespace

// The header describes a single tile, not the whole raster; AllocateBits adds the tile's size, bit
// count and colours.
TRKVirtualBitmap::TRKVirtualBitmap() {
  info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info_.bmiHeader.biPlanes = 1;
  info_.bmiHeader.biCompression = BI_RGB;
}

TRKVirtualBitmap::~TRKVirtualBitmap() { FreeBits(); }

bool TRKVirtualBitmap::AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitCount) {
  // Old pixels go first, so a refused request also leaves the raster empty. The parameters are
  // passed by value because AllocateWhenComplete hands in the very members that FreeBits zeroes.
  FreeBits();
  std::int32_t tileWidth = 0, tileHeight = 0;
  if (Width <= 0 || Height <= 0 || !TileSides(BitCount, tileWidth, tileHeight)) return false;
  // Tiles at the right and bottom edges are stored in full. A 1000 x 600 raster at 24 bits needs 2
  // x 2 tiles, or 4 * 786432 = 3145728 bytes.
  const auto across = static_cast<std::int32_t>(CeilDiv(Width, tileWidth));
  const auto down = static_cast<std::int32_t>(CeilDiv(Height, tileHeight));
  // Tiles are at most 1024 pixels wide, so the row length fits 32 bits.
  const auto rowLen = static_cast<std::int32_t>(DibRowLength(tileWidth, BitCount));
  const std::uint64_t tileBytes = std::uint64_t(rowLen) * std::uint64_t(tileHeight);
  // At most 2^44 tiles of under 2^20 bytes: the size fits 64 bits; one the file system
  // cannot hold is refused by the file.
  const std::uint64_t size = std::uint64_t(across) * std::uint64_t(down) * tileBytes;
  // The members are set only once the file exists, so a failure here leaves the state FreeBits set
  // up.
  if (!file_.AllocateFile("", LowDword(size), HighDword(size))) return false;
  width_ = Width;
  height_ = Height;
  bitCount_ = BitCount;
  tileWidth_ = tileWidth;
  tileHeight_ = tileHeight;
  tilesAcross_ = across;
  tilesDown_ = down;
  tileRowLen_ = rowLen;
  info_.bmiHeader.biWidth = tileWidth;
  // A positive height marks the tile as bottom-up, which TileRow, CopyPiece and RenderTo all have
  // to allow for.
  info_.bmiHeader.biHeight = tileHeight;
  info_.bmiHeader.biBitCount = static_cast<WORD>(BitCount);
  for (int i = 0; i < 256; ++i) {
    // 1-bit tiles use entries 0 and 1 only: black and white.
    const auto level = static_cast<BYTE>(BitCount == 1 && i == 1 ? kWhite8 : i);
    info_.bmiColors[i] = RGBQUAD{level, level, level, 0};
  }
  return true;
}

void TRKVirtualBitmap::SetWidth(std::int32_t Value) {
  width_ = Value;
  AllocateWhenComplete();
}

void TRKVirtualBitmap::SetHeight(std::int32_t Value) {
  height_ = Value;
  AllocateWhenComplete();
}

void TRKVirtualBitmap::SetBitCount(std::int32_t Value) {
  bitCount_ = Value;
  AllocateWhenComplete();
}

// The setters may be called in any order: the one that makes all three values nonzero allocates.
// Changing a value later allocates afresh and discards the pixels. After a refused allocation all
// three values are 0 again.
void TRKVirtualBitmap::AllocateWhenComplete() {
  if (width_ != 0 && height_ != 0 && bitCount_ != 0) AllocateBits(width_, height_, bitCount_);
}

// Clearing the list destroys the bitmaps GetBitmap returned, so pointers to them must not be used
// afterwards. The cached view is unmapped while its file still exists.
void TRKVirtualBitmap::FreeBits() {
  // The file goes away with its pixels, so writing the bitmaps back would be wasted.
  handedOut_.clear();
  UnMapCachedTile();
  file_.DeAllocate();
  width_ = height_ = bitCount_ = 0;
  tileWidth_ = tileHeight_ = kDefaultTileSide;
  tilesAcross_ = tilesDown_ = tileRowLen_ = 0;
}

// The sizes are tested besides the file because a setter given 0 changes its member without
// freeing the file.
bool TRKVirtualBitmap::HasPixels() const {
  return file_.IsAllocated() && width_ > 0 && height_ > 0 && bitCount_ > 0;
}

// Empty rectangles are refused. The sums are 64-bit, since X = 2147483647 with Width = 1 would
// overflow 32 bits.
bool TRKVirtualBitmap::ValidRect(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) const {
  return HasPixels() && X >= 0 && Y >= 0 && Width > 0 && Height > 0 && std::int64_t{X} + Width <= width_ &&
         std::int64_t{Y} + Height <= height_;
}

// Visits tiles left to right, then top to bottom, and stops at the first false; pieces already
// visited keep their effect. The rectangle must have passed ValidRect. With 256-pixel tiles, X =
// 200 and Width = 100 give a piece of 56 pixels at tile column 200, then one of 44 at column 0 of
// the next tile, whose offset in the rectangle is 56.
bool TRKVirtualBitmap::ForEachPiece(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
                                    const std::function<bool(const Piece&)>& Visit) const {
  // 64-bit tile edges: the edge after the last tile may lie beyond the int32 range.
  const std::int64_t right = std::int64_t{X} + Width, bottom = std::int64_t{Y} + Height;
  for (std::int64_t ty = Y / tileHeight_; ty * tileHeight_ < bottom; ++ty) {
    const std::int64_t top = std::max<std::int64_t>(Y, ty * tileHeight_);
    const std::int64_t end = std::min(bottom, (ty + 1) * tileHeight_);
    for (std::int64_t tx = X / tileWidth_; tx * tileWidth_ < right; ++tx) {
      const std::int64_t left = std::max<std::int64_t>(X, tx * tileWidth_);
      const std::int64_t stop = std::min(right, (tx + 1) * tileWidth_);
      const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
      // The order is tile index, position inside the tile, position inside the rectangle, size.
      // After clipping, each value fits 32 bits again.
      const Piece piece{i32(tx),       i32(ty),      i32(left - tx * tileWidth_), i32(top - ty * tileHeight_),
                        i32(left - X), i32(top - Y), i32(stop - left),           i32(end - top)};
      if (!Visit(piece)) return false;
    }
  }
  return true;
}

// Each call makes a new view that the caller must unmap. Tiles lie row by row in the file: with 3
// tiles across at 8 bits, tile (1, 2) has index 7 and offset 7 * 65536 = 458752.
std::uint8_t* TRKVirtualBitmap::MapTile(std::int32_t TileX, std::int32_t TileY) {
  const std::uint64_t tileBytes = std::uint64_t(tileRowLen_) * std::uint64_t(tileHeight_);
  const std::uint64_t offset = (std::uint64_t(TileY) * std::uint64_t(tilesAcross_) + std::uint64_t(TileX)) * tileBytes;
  return static_cast<std::uint8_t*>(file_.Map(HighDword(offset), LowDword(offset), static_cast<std::size_t>(tileBytes)));
}

// The returned pointer holds only until another tile is requested or the raster is freed. If
// mapping fails, the cache stays empty and the next call tries again.
std::uint8_t* TRKVirtualBitmap::CachedTile(std::int32_t TileX, std::int32_t TileY) {
  if (cachedView_ && cachedTileX_ == TileX && cachedTileY_ == TileY) return cachedView_;
  UnMapCachedTile();
  cachedView_ = MapTile(TileX, TileY);
  if (cachedView_) {
    cachedTileX_ = TileX;
    cachedTileY_ = TileY;
  }
  return cachedView_;
}

void TRKVirtualBitmap::UnMapCachedTile() {
  if (cachedView_) file_.UnMap(cachedView_);
  cachedView_ = nullptr;
  cachedTileX_ = cachedTileY_ = kNoTile;
}

// Row counts from the top of the tile, but the bottom row is stored first: in a 256 x 256 tile at
// 8 bits, row 0 starts at byte 255 * 256 = 65280.
std::uint8_t* TRKVirtualBitmap::TileRow(std::uint8_t* View, std::int32_t Row) const {
  return View + std::int64_t{tileHeight_ - 1 - Row} * tileRowLen_;
}

// For 1-bit rasters this is the address of the byte holding the pixel; the caller selects the bit.
std::uint8_t* TRKVirtualBitmap::PixelAddress(std::int32_t X, std::int32_t Y) {
  if (!ValidRect(X, Y, 1, 1)) return nullptr;
  std::uint8_t* view = CachedTile(X / tileWidth_, Y / tileHeight_);
  if (!view) return nullptr;
  const std::int32_t col = X % tileWidth_;
  std::uint8_t* row = TileRow(view, Y % tileHeight_);
  return bitCount_ == 1 ? row + col / 8 : row + std::int64_t{col} * (bitCount_ / 8);
}

bool TRKVirtualBitmap::GetPixel(std::int32_t X, std::int32_t Y, std::uint8_t& Pixel) {
  Pixel = 0;
  if (bitCount_ != 1 && bitCount_ != 8) return false;
  const std::uint8_t* at = PixelAddress(X, Y);
  if (!at) return false;
  // X % 8 serves without reducing X to the tile first, because the 1-bit tile width of 1024 is a
  // multiple of 8. X = 1027 is column 3 of its tile and bit index 3 either way.
  Pixel = bitCount_ == 1 ? ((*at & rkbitmask1[X % 8]) != 0) : *at;
  return true;
}

bool TRKVirtualBitmap::GetPixel(std::int32_t X, std::int32_t Y, TRGB& Pixel) {
  Pixel = TRGB{0, 0, 0};
  if (bitCount_ != 24) return false;
  const std::uint8_t* at = PixelAddress(X, Y);
  if (!at) return false;
  std::memcpy(&Pixel, at, sizeof Pixel);
  return true;
}

bool TRKVirtualBitmap::SetPixel(std::int32_t X, std::int32_t Y, std::uint8_t Pixel) {
  if (bitCount_ != 1 && bitCount_ != 8) return false;
  std::uint8_t* at = PixelAddress(X, Y);
  if (!at) return false;
  if (bitCount_ == 8) {
    *at = Pixel;
  } else {
    // Any nonzero Pixel sets the bit; the other seven pixels in the byte are preserved.
    const std::uint8_t bit = rkbitmask1[X % 8];
    *at = static_cast<std::uint8_t>(Pixel ? *at | bit : *at & ~bit);
  }
  return true;
}

bool TRKVirtualBitmap::SetPixel(std::int32_t X, std::int32_t Y, const TRGB& Pixel) {
  if (bitCount_ != 24) return false;
  std::uint8_t* at = PixelAddress(X, Y);
  if (!at) return false;
  std::memcpy(at, &Pixel, sizeof Pixel);
  return true;
}

void TRKVirtualBitmap::CopyPiece(std::uint8_t* View, TBitmap* Bitmap, const Piece& P, std::int32_t Direction) const {
  // The tile's rows run bottom-up, so the piece's bottom row is its first buffer row.
  const auto u32 = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  // A piece of 100 rows at the top of a 512-row tile starts at buffer row 512 - 0 - 100 = 412.
  RKBitmapMapXCopy(View, u32(tileRowLen_), u32(bitCount_), Bitmap, u32(P.Col), u32(tileHeight_ - P.Row - P.Height),
                   u32(P.X), u32(P.Y), u32(P.Width), u32(P.Height), Direction);
}

// The bitmap stays owned by this object and lives until ReleaseBitmap or FreeBits. It is a copy,
// so edits reach the file only on release.
TBitmap* TRKVirtualBitmap::GetBitmap(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) {
  if (!ValidRect(X, Y, Width, Height)) return nullptr;
  HandedOut entry{std::make_unique<TBitmap>(), X, Y, Width, Height, {}};
  TBitmap* bitmap = entry.Bitmap.get();
  bitmap->SetPixelFormat(BitmapFormatOf(bitCount_));
  bitmap->SetSize(Width, Height);
  const bool mapped = ForEachPiece(X, Y, Width, Height, [&](const Piece& p) {
    // The cached view would be replaced at the next tile, so each piece gets its own, kept mapped
    // for the write-back.
    std::uint8_t* view = MapTile(p.TileX, p.TileY);
    if (!view) return false;
    entry.Views.push_back(view);
    CopyPiece(view, bitmap, p, kMapXCopyToBitmap);
    return true;
  });
  if (!mapped) {
    for (std::uint8_t* view : entry.Views) file_.UnMap(view);
    return nullptr;
  }
  // Moving the entry moves only the owning pointer, so the address in bitmap stays valid.
  handedOut_.push_back(std::move(entry));
  return bitmap;
}

// Null, foreign or already released bitmaps are ignored. The whole rectangle is written back,
// edited or not, so where handed-out bitmaps overlap, the last one released wins.
void TRKVirtualBitmap::ReleaseBitmap(TBitmap* Bitmap) {
  auto found = std::find_if(handedOut_.begin(), handedOut_.end(),
                            [&](const HandedOut& e) { return Bitmap && e.Bitmap.get() == Bitmap; });
  if (found == handedOut_.end()) return;
  // Another format would pair rows of another length with the tile's. Converted while the
  // bitmap is still handed out, so that a conversion that raises loses nothing.
  const TPixelFormat format = BitmapFormatOf(bitCount_);
  if (Bitmap->PixelFormat() != format) Bitmap->SetPixelFormat(format);
  // The local entry now owns the bitmap, which stays alive for the copy and is destroyed on
  // return.
  HandedOut entry = std::move(*found);
  handedOut_.erase(found);
  std::size_t index = 0;
  // The walk repeats that of GetBitmap, so the views come up in the order they were stored. The
  // tile sizes cannot have changed, as reallocation empties the list.
  ForEachPiece(entry.X, entry.Y, entry.Width, entry.Height, [&](const Piece& p) {
    if (index >= entry.Views.size()) return false;
    // A piece the resized bitmap no longer covers is refused by the copy.
    CopyPiece(entry.Views[index++], Bitmap, p, kMapXCopyToBuffer);
    return true;
  });
  for (std::uint8_t* view : entry.Views) file_.UnMap(view);
}

// The source's top-left corner lands at X, Y, and the source may be larger than the area. If a
// tile or source row is unavailable midway, the rows copied so far remain.
bool TRKVirtualBitmap::CopyFromRKBitmap(TRKBitmap* Source, std::int32_t X, std::int32_t Y, std::int32_t Width,
                                        std::int32_t Height) {
  if (!Source || !ValidRect(X, Y, Width, Height) || !SourceFits(Source->GetPixelFormat(), bitCount_) ||
      Source->GetWidth() < Width || Source->GetHeight() < Height)
    return false;
  const bool oneBitSource = Source->GetPixelFormat() == rk1g;
  const std::int32_t sourceRowLen = Source->GetRowLen();
  return ForEachPiece(X, Y, Width, Height, [&](const Piece& p) {
    std::uint8_t* view = CachedTile(p.TileX, p.TileY);
    if (!view) return false;
    for (std::int32_t k = 0; k < p.Height; ++k) {
      const std::uint8_t* from = Source->GetScanLine(p.Y + k);
      if (!from) return false;
      std::uint8_t* to = TileRow(view, p.Row + k);
      if (oneBitSource && bitCount_ == 1) {
        // Source and tile columns may sit at different bits of their bytes: with X = 3 the second
        // piece goes from source column 1021 to tile column 0, so whole bytes cannot simply be
        // moved.
        _CopyBits(to, from, p.Col, sourceRowLen, p.Width, p.X);
      } else if (oneBitSource) {
        for (std::int32_t i = 0; i < p.Width; ++i)
          std::memset(to + 3 * std::int64_t{p.Col + i}, _GetPixelbw(from, static_cast<std::uint32_t>(p.X + i)) ? kWhite8 : 0,
                      3);
      } else {
        const std::int64_t bytes = bitCount_ / 8;
        std::memcpy(to + p.Col * bytes, from + p.X * bytes, static_cast<std::size_t>(p.Width * bytes));
      }
    }
    return true;
  });
}

// Func is called tile by tile, not along full image rows, with coordinates of the whole raster. It
// must not reach another tile through this object, because that would unmap the view being walked.
bool TRKVirtualBitmap::ApplyFunction(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
                                     TRKVirtualPixelFunc Func, void* UserData) {
  if (!Func || !ValidRect(X, Y, Width, Height)) return false;
  return ForEachPiece(X, Y, Width, Height, [&](const Piece& p) {
    std::uint8_t* view = CachedTile(p.TileX, p.TileY);
    if (!view) return false;
    for (std::int32_t k = 0; k < p.Height; ++k) {
      std::uint8_t* row = TileRow(view, p.Row + k);
      const std::int32_t y = Y + p.Y + k;
      for (std::int32_t i = 0; i < p.Width; ++i) {
        const std::int32_t x = X + p.X + i, col = p.Col + i;
        if (bitCount_ != 1) {
          // Func gets the pixel's own address in the view, so its changes take effect directly.
          Func(x, y, row + std::int64_t{col} * (bitCount_ / 8), UserData);
          continue;
        }
        std::uint8_t& byte = row[col / 8];
        const std::uint8_t bit = rkbitmask1[col % 8];
        const std::uint8_t old = (byte & bit) != 0;
        // A single bit has no address, so Func works on a byte of 0 or 1. It is stored back only
        // if changed, and any nonzero value sets the bit.
        std::uint8_t value = old;
        Func(x, y, &value, UserData);
        if (value != old) byte = static_cast<std::uint8_t>(value ? byte | bit : byte & ~bit);
      }
    }
    return true;
  });
}

bool TRKVirtualBitmap::RenderTo(TCanvas* Canvas, std::int32_t DstX, std::int32_t DstY, std::int32_t DstWidth,
                                std::int32_t DstHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                                std::int32_t SrcHeight, bool Filtered) {
  if (!Canvas || DstWidth <= 0 || DstHeight <= 0 || !ValidRect(SrcX, SrcY, SrcWidth, SrcHeight)) return false;
  // Only a reduction in both directions keeps the filtered pieces no larger than a tile.
  const bool filter = Filtered && bitCount_ == 1 && DstWidth <= SrcWidth && DstHeight <= SrcHeight &&
                      (DstWidth < SrcWidth || DstHeight < SrcHeight);
  return ForEachPiece(SrcX, SrcY, SrcWidth, SrcHeight, [&](const Piece& p) {
    // Both edges are scaled from offsets within the whole source rectangle, not from the piece's
    // width, so rounding opens no gaps between pieces.
    const std::int32_t x0 = Scale(p.X, SrcWidth, DstX, DstWidth);
    const std::int32_t x1 = Scale(p.X + p.Width, SrcWidth, DstX, DstWidth);
    const std::int32_t y0 = Scale(p.Y, SrcHeight, DstY, DstHeight);
    const std::int32_t y1 = Scale(p.Y + p.Height, SrcHeight, DstY, DstHeight);
    // A piece that shrinks to nothing leaves its share to its neighbours.
    if (x1 <= x0 || y1 <= y0) return true;
    std::uint8_t* view = CachedTile(p.TileX, p.TileY);
    if (!view) return false;
    if (!filter) {
      // The source row is counted from the bottom of the bottom-up tile, as in CopyPiece.
      StretchDIBits(Canvas->Handle(), x0, y0, x1 - x0, y1 - y0, p.Col, tileHeight_ - p.Row - p.Height, p.Width,
                    p.Height, view, &info_.bmiHeader, DIB_RGB_COLORS, SRCCOPY);
      return true;
    }
    // The right and bottom source bounds are inclusive here, hence the - 1.
    const auto grey = _SubResample1bitFilteredDIB(view, tileWidth_, tileHeight_, p.Col, p.Row, p.Col + p.Width - 1,
                                                  p.Row + p.Height - 1, x1 - x0, y1 - y0);
    if (!grey) return false;
    // The filtered piece already has its final size at 24 bits, so it needs a header of its own
    // and is drawn one to one.
    BITMAPINFO header{};
    header.bmiHeader = info_.bmiHeader;
    header.bmiHeader.biWidth = x1 - x0;
    header.bmiHeader.biHeight = y1 - y0;
    header.bmiHeader.biBitCount = 24;
    StretchDIBits(Canvas->Handle(), x0, y0, x1 - x0, y1 - y0, 0, 0, x1 - x0, y1 - y0, grey.get(), &header.bmiHeader,
                  DIB_RGB_COLORS, SRCCOPY);
    return true;
  });
}
