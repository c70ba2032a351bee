#pragma once
// The tiled raster: a 1-, 8- or 24-bit image too large for memory, kept as fixed-size tiles
// in a memory-mapped temporary file of which only the tiles in use are mapped.
//
// Every tile is laid out as a bottom-up DIB of tile width x tile height (DWORD-aligned rows,
// the tile's top row last), so that a tile's view can be drawn and filtered as it lies and
// the rectangle copies pair rows the same way as pixel access does. 1-bit pixels are most
// significant bit first, a set bit white; 24-bit pixels are TRGB triples.
//
// Rectangles are given in raster pixels with y from the top. A rectangle that is empty or
// leaves the raster is refused whole (nothing is read or written) rather than clipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/model/raster/MemoryMapped.h"
#include "imaging/model/support/RGB.h"
#include "platform/gfx/Dib.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TCanvas;
class TRKBitmap;

// Called once per pixel of an ApplyFunction rectangle with the pixel's raster position and
// address: a byte for 1 and 8 bits (for 1 bit a copy holding 0 or 1, written back as the
// bit when the function changes it), a TRGB for 24 bits.
using TRKVirtualPixelFunc = void (*)(std::int32_t X, std::int32_t Y, void* Pixel, void* UserData);

class TRKVirtualBitmap : public TObject {
 public:
  static constexpr std::int32_t kDefaultTileSide = 512;
  // The cached tile's column and row while no tile is cached.
  static constexpr std::int32_t kNoTile = 0xFFFF;

  TRKVirtualBitmap();
  ~TRKVirtualBitmap() override;
  TRKVirtualBitmap(const TRKVirtualBitmap&) = delete;
  TRKVirtualBitmap& operator=(const TRKVirtualBitmap&) = delete;

  // A new, blank file for that size: tiles of 1024 x 512 pixels at 1 bit, 256 x 256 at 8
  // bits, 512 x 512 at 24 bits. A side of 0 or less, another bit count, or a file that
  // cannot be made leaves the raster empty (all sizes 0). Returns whether a file exists.
  bool AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  // Stores the value and, when all three are non-zero, allocates anew (the pixels are lost).
  // While one of them is 0 the raster has no pixels to reach.
  void SetWidth(std::int32_t Value);
  void SetHeight(std::int32_t Value);
  void SetBitCount(std::int32_t Value);
  // Frees the handed-out bitmaps without writing them back, unmaps every tile and deletes
  // the file; all sizes become 0.
  void FreeBits();

  std::int32_t GetWidth() const { return width_; }
  std::int32_t GetHeight() const { return height_; }
  std::int32_t GetBitCount() const { return bitCount_; }
  std::int32_t GetTileWidth() const { return tileWidth_; }
  std::int32_t GetTileHeight() const { return tileHeight_; }
  std::int32_t GetTilesAcross() const { return tilesAcross_; }
  std::int32_t GetTilesDown() const { return tilesDown_; }
  std::int32_t GetTileRowLen() const { return tileRowLen_; }
  const TRKMemoryMapped& File() const { return file_; }

  // 1 and 8 bits read and write a byte (1 bit: 0 or 1 read, non-zero sets), 24 bits a TRGB.
  // False, with nothing written and a read pixel of 0, outside the raster, for the other
  // pixel type, or when the tile cannot be mapped.
  bool GetPixel(std::int32_t X, std::int32_t Y, std::uint8_t& Pixel);
  bool GetPixel(std::int32_t X, std::int32_t Y, TRGB& Pixel);
  bool SetPixel(std::int32_t X, std::int32_t Y, std::uint8_t Pixel);
  bool SetPixel(std::int32_t X, std::int32_t Y, const TRGB& Pixel);

  // A pf1bit, pf8bit or pf24bit copy of the rectangle; its tiles stay mapped until
  // ReleaseBitmap, which owns and frees it. Null for a refused rectangle or a tile that
  // cannot be mapped.
  TBitmap* GetBitmap(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height);
  // Writes the handed-out bitmap back into its rectangle and frees it; a bitmap that was
  // not handed out by this raster does nothing. A bitmap whose format was changed is
  // converted back first; parts of the rectangle it no longer covers keep their pixels.
  void ReleaseBitmap(TBitmap* Bitmap);
  std::size_t HandedOutCount() const { return handedOut_.size(); }

  // Writes Source's top-left Width x Height pixels into the rectangle: rk1g into 1 bit,
  // rk8p and rk8g into 8 bits, rk24RGB into 24 bits, and rk1g into 24 bits as black and
  // white. False, with nothing written, for other pairs, a source smaller than the
  // rectangle or a refused rectangle.
  bool CopyFromRKBitmap(TRKBitmap* Source, std::int32_t X, std::int32_t Y, std::int32_t Width,
                        std::int32_t Height);
  // Calls Func for every pixel of the rectangle, tile by tile; false for a refused
  // rectangle or a null Func.
  bool ApplyFunction(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
                     TRKVirtualPixelFunc Func, void* UserData);
  // Draws the source rectangle scaled to the destination rectangle (SRCCOPY, nearest pixel;
  // 8-bit pixels as greys). With Filtered, a 1-bit raster drawn smaller in both directions
  // is box-filtered to greys first. False for a refused source rectangle or an empty
  // destination.
  bool RenderTo(TCanvas* Canvas, std::int32_t DstX, std::int32_t DstY, std::int32_t DstWidth,
                std::int32_t DstHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                std::int32_t SrcHeight, bool Filtered);

 private:
  // The part of a rectangle that falls into one tile.
  struct Piece {
    std::int32_t TileX, TileY;
    std::int32_t Col, Row;  // its first column and row inside the tile, the row from the tile's top
    std::int32_t X, Y;      // its offset inside the rectangle
    std::int32_t Width, Height;
  };
  struct HandedOut {
    std::unique_ptr<TBitmap> Bitmap;
    std::int32_t X, Y, Width, Height;
    std::vector<std::uint8_t*> Views;  // one per piece, in visiting order
  };
  // A bottom-up tile header with the colour table that 1-bit (black, white) and 8-bit
  // (grey ramp) tiles need when drawn.
#pragma pack(push, 1)
  struct TileInfo {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
  };
#pragma pack(pop)

  void AllocateWhenComplete();
  // The file exists and matches the three sizes.
  bool HasPixels() const;
  bool ValidRect(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height) const;
  // Visits the pieces row of tiles by row of tiles, left to right; stops at the first
  // visit that returns false and returns whether all were visited.
  bool ForEachPiece(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height,
                    const std::function<bool(const Piece&)>& Visit) const;
  std::uint8_t* MapTile(std::int32_t TileX, std::int32_t TileY);
  // The cached view of the tile, replacing the previously cached one.
  std::uint8_t* CachedTile(std::int32_t TileX, std::int32_t TileY);
  void UnMapCachedTile();
  std::uint8_t* TileRow(std::uint8_t* View, std::int32_t Row) const;
  // Copies the piece between its mapped tile and its place in Bitmap, either way.
  void CopyPiece(std::uint8_t* View, TBitmap* Bitmap, const Piece& P, std::int32_t Direction) const;
  // The pixel's address in its cached tile; null outside the raster or when unmappable.
  std::uint8_t* PixelAddress(std::int32_t X, std::int32_t Y);

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::int32_t bitCount_ = 0;
  std::int32_t tileWidth_ = kDefaultTileSide;
  std::int32_t tileHeight_ = kDefaultTileSide;
  std::int32_t tilesAcross_ = 0;
  std::int32_t tilesDown_ = 0;
  std::int32_t tileRowLen_ = 0;
  std::vector<HandedOut> handedOut_;
  std::int32_t cachedTileX_ = kNoTile;
  std::int32_t cachedTileY_ = kNoTile;
  std::uint8_t* cachedView_ = nullptr;
  TileInfo info_{};
  TRKMemoryMapped file_;
};
