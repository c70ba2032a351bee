#pragma once
// The selection mask: a plane of 1 bit (hard) or 8 bits (soft, a blend weight) per pixel,
// stored bottom-up like a DIB, with the bounding box of its set pixels.

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Dib.h"
#include "platform/gfx/Point.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TCanvas;
class TRKBitmap;

// A point whose x is this separates the polygons of one DrawPolygon array.
constexpr std::int32_t kPolygonSeparator = 0xFFFFF;

class TRKMask : public TObject {
 public:
  TRKMask();
  TRKMask(const TRKMask&) = delete;
  TRKMask& operator=(const TRKMask&) = delete;

  // Zeroed bits of the new size and depth (1 or 8; other depths and sides of 0 or less
  // leave no bits); the box becomes empty and Full false. Raises EOutOfMemory when the
  // bits cannot be allocated.
  void AllocateBits(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel);
  // The box is not reset.
  void FreeBits();
  // Keeps the overlapping top-left part.
  void Resize(std::int32_t NewWidth, std::int32_t NewHeight);
  // Size, depth, bits, box and Full of a TRKMask; other objects and null do nothing.
  void Assign(TObject* Source);

  std::uint8_t* GetScanLine(std::int32_t y);
  // 0 outside; 1 bit: the bit's mask byte (128 shr (x mod 8)) when set; 8 bits: the byte.
  std::int32_t GetPixel(std::int32_t x, std::int32_t y);
  bool IsPointInside(std::int32_t x, std::int32_t y) { return GetPixel(x, y) != 0; }
  // Ignored outside; a non-zero value grows the box.
  void SetPixel(std::int32_t x, std::int32_t y, std::int32_t Value);
  // Every byte, padding included, takes the low byte; the box is not changed.
  void Fill(std::int32_t Value);
  // Fill of every row in bands that each ask Stopped; false, with the rest of the rows left
  // as they were, when it says stop.
  bool FillUnlessStopped(std::int32_t Value, const std::function<bool()>& Stopped);
  void Empty();
  bool IsEmpty() const { return X1 == INT_MAX; }
  void SyncFull();

  // One span of a polygon fill; returns the pixels written.
  std::int32_t DrawHorizontalLine(std::int32_t Value, std::int32_t x1, std::int32_t x2, std::int32_t y);
  // Even-odd fill of one polygon; right and bottom edges are not filled.
  void DrawSinglePolygon(std::int32_t Value, const TPoint* Points, std::int32_t Count);
  // Several polygons in one array, separated by points whose x is kPolygonSeparator.
  void DrawPolygon(std::int32_t Value, const TPoint* Points, std::int32_t Count);
  // Moves the box's content; without Clip dx and dy are reduced so that the box stays
  // inside, with Clip what would leave the mask is dropped.
  void TranslateBitmap(std::int32_t& dx, std::int32_t& dy, bool Clip);
  // Inverts a non-empty 1-bit mask.
  void Negative();

  // Copies (1-bit mask) or blends (8-bit mask) the box's pixels from Source to Dest; a crop
  // is a raster that holds only the box. Pixels outside either raster are skipped.
  void CopyRKBitmap(TRKBitmap* Dest, TRKBitmap* Source, bool DestIsCrop, bool SourceIsCrop, bool WithAlpha);
  void CopyRKBitmapAlpha(TRKBitmap* Dest, TRKBitmap* Source, bool DestIsCrop, bool SourceIsCrop);
  // CopyRKBitmap for two pf24bit or two pf1bit framework bitmaps, without alpha.
  void CopyBitmap(TBitmap* Dest, TBitmap* Source, bool DestIsCrop, bool SourceIsCrop);

  // The animated dashed outline of a 1-bit mask's source rectangle shown at a zoom.
  void DrawOutline(TCanvas* Canvas, std::int32_t OffsetX, std::int32_t OffsetY, std::int32_t DestWidth,
                   std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                   std::int32_t SrcHeight, std::int32_t Phase, TColor Color1, TColor Color2, double Zoom);
  // Paints every other pixel of every other row outside the selection white (pf24bit or
  // pf32bit).
  void DrawOuter(TBitmap* Bitmap, std::int32_t OffsetX, std::int32_t OffsetY, std::int32_t DestWidth,
                 std::int32_t DestHeight, std::int32_t SrcX, std::int32_t SrcY, std::int32_t SrcWidth,
                 std::int32_t SrcHeight);
  // Inverts the canvas under the selected pixels.
  void InvertCanvas(TCanvas* Canvas, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                    std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                    std::int32_t SrcHeight);

  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitsPerPixel = 0;
  std::int32_t RowLen = 0;
  std::uint8_t* Bits = nullptr;
  // Bounding box of the set pixels, corners included; empty when X1 is INT_MAX.
  std::int32_t X1 = INT_MAX;
  std::int32_t Y1 = INT_MAX;
  std::int32_t X2 = 0;
  std::int32_t Y2 = 0;
  BITMAPINFO Header{};
  bool Full = false;

 private:
  struct TScaling;
  void MakeBoxEmpty();
  void GrowBox(std::int32_t x, std::int32_t y);
  // Fills the outline cache with the box's part of the source rectangle at DestWidth x
  // DestHeight; false when nothing can be scaled.
  bool ScaleIntoCache(const TScaling& s);
  bool CacheBit(std::int32_t dx, std::int32_t dy) const;

  // Bytes taken from the system already zeroed and left untouched until written: a mask of
  // a large picture is ready at once, and its filling can look at a stop as it goes.
  struct ZeroedBytes {
    using value_type = std::uint8_t;
    template <class U>
    struct rebind {
      using other = ZeroedBytes;
    };
    std::uint8_t* allocate(std::size_t n) {
      auto* p = static_cast<std::uint8_t*>(std::calloc(n, 1));
      if (p == nullptr) throw std::bad_alloc();
      return p;
    }
    void deallocate(std::uint8_t* p, std::size_t) { std::free(p); }
    // A byte made without a value keeps the zero it came with.
    void construct(std::uint8_t*) {}
    void construct(std::uint8_t* p, std::uint8_t v) { *p = v; }
    bool operator==(const ZeroedBytes&) const { return true; }
  };
  using Storage = std::vector<std::uint8_t, ZeroedBytes>;
  Storage storage_;
  // The outline cache: a 1-bit plane of the destination size, rows bottom-up.
  std::vector<std::uint8_t> cache_;
  std::int32_t cacheWidth_ = 0;
  std::int32_t cacheHeight_ = 0;
  std::int32_t cacheRowLen_ = 0;
};
