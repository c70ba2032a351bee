#pragma once
// The framework bitmap: a device-independent bitmap in memory of its own.
//
// Pixels lie as in a Windows DIB: rows DWORD-aligned and stored bottom-up, so ScanLine(0),
// the top row, lies at the end of the buffer and ScanLine(r + 1) is one row length below
// ScanLine(r); 1-bit rows most significant bit first, 24-bit pixels blue-green-red, 32-bit
// blue-green-red-alpha. Callers rely on that layout.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/objects/Classes.h"

class TCanvas;

// pfDevice is the screen's depth, which here is always 32 bits.
enum TPixelFormat : std::uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

class TBitmap : public TObject {
 public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Size changes keep the overlapping top-left part of the image; new pixels are 0.
  // Negative sizes count as 0. A size whose pixels cannot be allocated, or need more than
  // 2 GiB, raises EOutOfMemory and leaves the bitmap as it was.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  bool Empty() const { return width_ == 0 || height_ == 0; }

  TPixelFormat PixelFormat() const { return pixelFormat_; }
  // Converts the pixels to the new format (to 1 and 8 bits by the nearest palette entry).
  // pf4bit and pfCustom are not supported and raise Exception.
  void SetPixelFormat(TPixelFormat format);

  // Row `row` counted from the top; raises Exception outside 0 .. Height - 1.
  void* ScanLine(int row);

  // The colour table of pf1bit and pf8bit bitmaps (2 and 256 entries; black and white,
  // and a grey ramp, until set). Other formats have none.
  const std::vector<PALETTEENTRY>& Palette() const { return palette_; }
  void SetPalette(const std::vector<PALETTEENTRY>& entries);

  TCanvas* Canvas();

  // Marking the bitmap modified tells its users (OnChange) that its pixels changed, so that
  // a control showing it paints it again. Clearing the mark tells no one.
  bool Modified() const { return modified_; }
  void SetModified(bool value);
  TNotifyEvent OnChange;

 private:
  struct FreeBits {
    void operator()(std::uint8_t* p) const;
  };
  using Bits_t = std::unique_ptr<std::uint8_t, FreeBits>;

  void Reshape(int width, int height, TPixelFormat format);

  int width_ = 0;
  int height_ = 0;
  TPixelFormat pixelFormat_ = pfDevice;
  int rowBytes_ = 0;
  Bits_t bits_;
  std::vector<PALETTEENTRY> palette_;
  std::unique_ptr<TCanvas> canvas_;
  bool modified_ = false;
};

// Bits per pixel of a format as the bitmap stores it; 0 for pfCustom.
int BitmapBitsPerPixel(TPixelFormat format);
