#pragma once
// The raster that every image component passes around.
//
// Its pixels lie in one heap buffer (rows bottom-up, as in a DIB), in a temporary file
// mapped a large window of rows at a time (rows top-down), or in a framework bitmap that
// it owns or merely wraps. Callers reach rows only through GetScanLine and GetRow, never
// by stepping from one row's address to the next. On file storage a GetScanLine pointer
// is valid only until the next GetScanLine on the same raster.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/model/raster/BaseBitmap.h"
#include "imaging/model/raster/MemoryMapped.h"
#include "imaging/model/support/RGB.h"

class TBitmap;
class TCanvas;
class TRKDibbitmap;
class TRKMask;

enum TRKHAlign : std::uint8_t { rkhLeft, rkhCenter, rkhRight };
enum TRKVAlign : std::uint8_t { rkvTop, rkvCenter, rkvBottom };

class TRKBitmap : public TRKBaseBitmap {
 public:
  // An empty raster (rknull) whose allocations choose memory or file by size.
  TRKBitmap();
  // The alpha-channel form: an rk8g raster of that size filled with 255 (so Full), marked
  // as an alpha channel; rkTBitmap counts as rkMemory.
  TRKBitmap(std::int32_t Width, std::int32_t Height, TRKLocation Location);
  ~TRKBitmap() override;
  TRKBitmap(const TRKBitmap&) = delete;
  TRKBitmap& operator=(const TRKBitmap&) = delete;

  // The raster interface. GetScanLine gives null for a row outside 0 .. Height - 1 and on
  // a raster without pixel storage.
  std::uint8_t* GetScanLine(std::int32_t Row) override;
  std::int32_t GetBitCount() override { return bitCount_; }
  std::int32_t GetHeight() override { return Height; }
  std::int32_t GetWidth() override { return Width; }
  TRKPixelFormat GetPixelFormat() override { return PixelFormat; }
  std::int32_t GetRowLen() override { return rowLen_; }
  // Replaces the storage by one of that size and format; a size or format without pixels
  // (a side of 0 or less, rknull) leaves the raster without storage. Raises EOutOfMemory,
  // leaving the raster empty, when the pixels cannot be stored anywhere.
  void Allocate(std::int32_t Width, std::int32_t Height, TRKPixelFormat PixelFormat) override;
  // A TRKBitmap source is copied whole (size, format, pixels, palette, alpha channel,
  // Full, DefaultDitherMethod), a framework TBitmap as CopyFromTBitmap copies it; other
  // objects are ignored. Raises EOutOfMemory, leaving the raster empty, when the pixels
  // cannot be stored or read.
  void Assign(TObject* Source) override;

  void AllocateImage();
  void FreeImage();

  // Valid until FreeRow of that row, also while other rows are held (file storage maps a
  // view per call).
  std::uint8_t* GetRow(std::int32_t Row);
  void FreeRow(std::int32_t Row);

  // Makes the caller's pf1bit or pf24bit bitmap the storage without copying it; the raster
  // never frees it. The raster's own framework bitmap stays its own. Other formats raise
  // Exception and change nothing.
  void EncapsulateTBitmap(TBitmap* Bitmap, bool FreeOld);
  void BuildBitmapScanlines();
  void FreeBitmapScanlines();

  // Hands the storage (with palette, alpha channel and flags) to Dest and leaves this
  // raster empty with its Location, DefaultDitherMethod and MemoryThreshold. Nothing
  // happens between a raster and its own alpha channel.
  void SwitchTo(TRKBitmap* Dest);
  // Moves the pixels to other storage; the alpha channel is dropped. An rk16g raster moved
  // to rkTBitmap becomes rk8g of the high bytes.
  void SetLocation(TRKLocation NewLocation);
  // The canvas of the framework bitmap; memory and file storage move there first.
  TCanvas* GetCanvas();
  void UpdateTBitmapPalette();

  // Created on first use; null on a raster that is itself an alpha channel.
  TRKBitmap* GetAlphaChannel();
  bool GetHasAlphaChannel() const { return alpha_ != nullptr; }
  void RemoveAlphaChannel();
  // Full becomes true when every byte of every row, padding included, is 255.
  void SyncFull();

  // Converts every pixel to the new format in place, keeping the alpha channel; nothing
  // happens when the format is the current one. Reductions to rk1g follow
  // DefaultDitherMethod, to rk8p the colour quantiser. On failure the raster is unchanged.
  void SetPixelFormat(TRKPixelFormat NewFormat);
  void ConvertToPixelFormat(TRKPixelFormat NewFormat);
  // The same, looking at Stopped between bands of rows where the pixels go by their colours
  // (to rk8g, rk16g, rk24RGB, and to rk1g by the ordered dither): false when it stopped, the
  // raster then as it was.
  bool ConvertToPixelFormatUnlessStopped(TRKPixelFormat NewFormat, const std::function<bool()>& Stopped);
  // Dest, another raster, becomes this raster's pixels in NewFormat (not this raster's
  // format) as ConvertToPixelFormatUnlessStopped makes them, read straight from these rows
  // without a copy of them first, and looking at Stopped the same way: false when it
  // stopped, Dest then part written. Dest keeps its own storage rules and dither method and
  // gets no alpha channel; this raster is not changed.
  bool ConvertIntoUnlessStopped(TRKBitmap& Dest, TRKPixelFormat NewFormat, const std::function<bool()>& Stopped);

  // Whole-image exchange with framework bitmaps, DIB sections and masks (no resampling).
  // The framework bitmap becomes pf1bit, pf8bit (rk8p, rk8g, and rk16g by its high bytes)
  // or pf24bit of the raster.
  void CopyToTBitmap(TBitmap* Bitmap);
  // pf1bit gives rk1g (rk8p unless black and white), pf4bit and pf8bit rk8p, pf15bit to
  // pf32bit rk24RGB; the device format and pfCustom change nothing. In rkTBitmap storage
  // the raster's framework bitmap becomes an exact copy of a pf1bit (then always rk1g),
  // pf8bit or pf24bit bitmap, and a pf24bit conversion of the others.
  void CopyFromTBitmap(TBitmap* Bitmap);
  void CopyFromTDibBitmap(TRKDibbitmap* Dib);
  // The DIB section at (x, y), cut at the raster's edges; the raster has the DIB's depth.
  void MergeFromTDibBitmap(TRKDibbitmap* Dib, std::int32_t x, std::int32_t y);
  // The rectangle at (x, y) into the top left of the DIB section, cut to both.
  void CopyToTDibBitmap(TRKDibbitmap* Dib, std::int32_t x, std::int32_t y, std::int32_t Width, std::int32_t Height);
  // Null fills the raster with 255; a 1-bit mask gives rk1g, an 8-bit one rk8g.
  void CopyFromTRKMask(TRKMask* Mask);
  // CopyFromTRKMask a band of rows at a time, looking at Stopped after each: false when it
  // stopped, the raster then part copied.
  bool CopyFromTRKMaskUnlessStopped(TRKMask* Mask, const std::function<bool()>& Stopped);
  // The alpha channel becomes what CopyFromTRKMaskUnlessStopped makes of the mask; false
  // when Stopped ended the copy, the raster then without alpha channel. The channel is made
  // straight from a mask of 1 or 8 bits, so that the first band of rows comes before any
  // other write: GetAlphaChannel's opaque channel would first be filled whole (seconds for
  // a large picture), without a look at the stop.
  bool AlphaFromMaskUnlessStopped(TRKMask* Mask, const std::function<bool()>& Stopped);
  // rk1g and rk8g rasters only; the mask's box stays empty.
  void CopyToTRKMask(TRKMask* Mask);

  // Like Assign from a raster, without alpha channel and DefaultDitherMethod; Full false.
  void AssignImage(TRKBitmap* Source);
  // Copies a rectangle into another raster of the same format, clipped to both rasters; a
  // start past the last column or row of either raster copies from or to that column or row.
  void CopyRectTo(TRKBitmap* Dest, std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY,
                  std::int32_t Width, std::int32_t Height);
  // Moves the rectangle x1..x2, y1..y2 (inclusive) so that its top left lands at
  // (DstX, DstY) and fills the area it leaves with FillValue.
  void MoveRegion(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t DstX,
                  std::int32_t DstY, std::int32_t FillValue);
  // Fills x1..x2, y1..y2 (inclusive, cut to the raster): rk1g sets (Value not 0) or
  // clears, 8-bit formats take the low byte, rk16g the low 16 bits, rk24RGB the colour
  // Value (a TColor). Full is not changed.
  void FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t Value);
  // Fills the whole raster as FillRect does (1- and 8-bit rows padding included) and sets
  // Full when the value is the format's maximum.
  void Fill(std::int32_t Value);
  // Keep the overlapping top-left part; new pixels are 0.
  void SetWidth(std::int32_t NewWidth);
  void SetHeight(std::int32_t NewHeight);
  // Changes the canvas size, keeping the old image at the placement given; the new area
  // is filled with BackgroundValue, and that of the alpha channel with AlphaFillValue. A new
  // side of 0 or less leaves the raster without pixels, as SetWidth and SetHeight do.
  void Resize(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t BackgroundValue, std::int32_t AlphaFillValue,
              TRKHAlign HAlign, TRKVAlign VAlign);

  // Single pixels, for occasional use (workers walk rows). Coordinates outside the raster
  // and formats of another depth read 0 (black) and ignore writes. Writes below the
  // maximum clear Full.
  bool GetPixels_rk1g(std::int32_t x, std::int32_t y);
  void SetPixels_rk1g(std::int32_t x, std::int32_t y, bool Value);
  std::uint8_t GetPixels_rk8(std::int32_t x, std::int32_t y);
  void SetPixels_rk8(std::int32_t x, std::int32_t y, std::uint8_t Value);
  std::uint16_t GetPixels_rk16g(std::int32_t x, std::int32_t y);
  void SetPixels_rk16g(std::int32_t x, std::int32_t y, std::uint16_t Value);
  TRGB GetPixels_rk24RGB(std::int32_t x, std::int32_t y);
  void SetPixels_rk24RGB(std::int32_t x, std::int32_t y, TRGB Value);
  // Null where GetPixels_rk24RGB would read 0.
  TRGB* GetPPixels_rk24RGB(std::int32_t x, std::int32_t y);
  // The colour of a pixel in any format (rk16g by its high byte, rknull black).
  TRGB GetPixels(std::int32_t x, std::int32_t y);
  // The alpha channel's byte, which is created when missing (so a raster without one reads
  // 255). Writing below 255 clears Full of the alpha channel and of the raster. On a raster
  // that is itself an alpha channel they read 255 and write nothing.
  std::uint8_t GetAlpha(std::int32_t x, std::int32_t y);
  void SetAlpha(std::int32_t x, std::int32_t y, std::uint8_t Value);
  // Entries outside the palette length read black and are not written.
  TRGB GetPalette(std::int32_t Index);
  void SetPalette(std::int32_t Index, TRGB Value);
  std::int32_t GetPaletteLength() const { return paletteLength_; }

  // Read directly by the other components; changed only through the operations above.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TRKPixelFormat PixelFormat = rknull;
  TRKLocation Location = rkFile;
  // Every pixel is known to hold its maximum (white, or opaque in an alpha channel).
  bool Full = false;
  TRKDitherMethod DefaultDitherMethod = rkThreshold;
  // Pixels of more bytes than this go to a temporary file.
  std::int32_t MemoryThreshold = 0;
  // The framework bitmap of rkTBitmap storage, and whether it belongs to the caller.
  TBitmap* FrameworkBitmap = nullptr;
  bool Encapsulated = false;

 private:
  struct FreeBuffer {
    void operator()(std::uint8_t* p) const;
  };
  struct HeldView {
    std::int32_t Row;
    void* View;
  };

  // RowLen of a raster of that size; 0 without pixels. Raises EOutOfMemory when a row or
  // the whole block is beyond 32-bit lengths.
  static std::int32_t RowLenOf(std::int32_t Width, std::int32_t Height, std::int32_t BitCount);
  // The size and format have pixels (whether or not storage exists yet).
  bool Storable() const;
  bool HasPixels() const;
  void AllocateStorage();
  void* MapRowView(std::int32_t Row);
  // False when a row of either raster cannot be reached.
  bool CopyRowsFrom(TRKBitmap& Source, std::int32_t Rows, std::int64_t Bits);
  void CopyPaletteFrom(const TRKBitmap& Source);
  void AssignFrom(TRKBitmap& Source, bool WithAlphaAndDither);
  void ReshapeFrameworkBitmap();
  bool ConvertFrameworkBitmapInPlace(TRKPixelFormat NewFormat);
  // Rebuilds the raster in place: its storage moves to a temporary raster, from which
  // Build makes the new one. When Build raises, the old storage comes back unchanged.
  void Rebuild(const std::function<void(TRKBitmap& Old)>& Build);
  void ChangeSize(std::int32_t NewWidth, std::int32_t NewHeight);
  bool PlaceRowsFrom(TRKBitmap& Old, std::int64_t dx, std::int64_t dy, std::int32_t FillValue);
  void ResizeInPlace(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t BackgroundValue,
                     std::int32_t AlphaFillValue, TRKHAlign HAlign, TRKVAlign VAlign);
  std::uint8_t* PixelAddress(std::int32_t x, std::int32_t y, std::int32_t BitCount);

  std::unique_ptr<TRKMemoryMapped> mapped_ = std::make_unique<TRKMemoryMapped>();
  std::int32_t bitCount_ = 0;
  std::int32_t rowLen_ = 0;
  std::vector<TRGB> palette_;
  std::int32_t paletteLength_ = 0;
  std::unique_ptr<TRKBitmap> alpha_;
  bool isAlphaChannel_ = false;
  struct TNoPixels {};
  // The alpha-channel form without pixels yet.
  TRKBitmap(TNoPixels, TRKLocation Location);
  std::unique_ptr<std::uint8_t, FreeBuffer> memory_;
  std::vector<std::uint8_t*> rowTable_;
  // Per row of file storage: the offset's low half with its low 16 bits cleared, its high
  // half, and the low 16 bits, so that a row is one mapping call away.
  std::vector<std::uint32_t> offsetLow_;
  std::vector<std::uint32_t> offsetHigh_;
  std::vector<std::uint32_t> offsetRemainder_;
  std::vector<HeldView> held_;
};
