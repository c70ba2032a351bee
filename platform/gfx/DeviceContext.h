#pragma once
// What a device-context handle (HDC) names: something that paints on a surface of pixels in
// DIB layout. A framework bitmap's canvas is one; a memory device context with a DIB section
// selected is another. The handle is a value of the GDI handle table, never the context's
// address, so a deleted context's handle is refused even when a new one takes its memory.

#include <cstdint>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Dib.h"
#include "platform/rtl/core/HandleTable.h"

// Raster operations: the result from source S and destination D.
constexpr DWORD SRCCOPY = 0x00CC0020;    // S
constexpr DWORD SRCINVERT = 0x00660046;  // S xor D

// Text alignment flags: the reference point of a text output is its top (TA_TOP) or its
// baseline, and with TA_UPDATECP the current position, which the output then advances.
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_BASELINE = 24;

// Mix modes of a pen (P) with the destination (D). The value less one is the rule's truth
// table: bit 2 * P + D of it is the result for pen bit P and destination bit D.
constexpr int R2_BLACK = 1;        // 0
constexpr int R2_NOTMERGEPEN = 2;  // not (P or D)
constexpr int R2_MASKNOTPEN = 3;   // not P and D
constexpr int R2_NOTCOPYPEN = 4;   // not P
constexpr int R2_MASKPENNOT = 5;   // P and not D
constexpr int R2_NOT = 6;          // not D
constexpr int R2_XORPEN = 7;       // P xor D
constexpr int R2_NOTMASKPEN = 8;   // not (P and D)
constexpr int R2_MASKPEN = 9;      // P and D
constexpr int R2_NOTXORPEN = 10;   // not (P xor D)
constexpr int R2_NOP = 11;         // D
constexpr int R2_MERGENOTPEN = 12; // not P or D
constexpr int R2_COPYPEN = 13;     // P
constexpr int R2_MERGEPENNOT = 14; // P or not D
constexpr int R2_MERGEPEN = 15;    // P or D
constexpr int R2_WHITE = 16;       // 1

// A surface's pixels: rows DWORD-aligned and bottom-up (Bits is the bottom row), 1-bit
// most significant bit first, 24-bit blue-green-red, 32-bit blue-green-red and a fourth byte.
struct TDibSurface {
  std::uint8_t* Bits = nullptr;
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  int RowLen = 0;
  std::vector<RGBQUAD> Colors;  // the colour table of 1- and 8-bit surfaces

  bool Valid() const { return Bits != nullptr && Width > 0 && Height > 0; }
  // Row y counted from the top.
  std::uint8_t* Row(int y) const { return Bits + static_cast<std::int64_t>(Height - 1 - y) * RowLen; }
};

struct HDC__;
using HDC = HDC__*;

class TDeviceContext : public handles::HandleObject {
 public:
  TDeviceContext();
  ~TDeviceContext() override;
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  // Null only when the handle table is full.
  HDC Handle() const { return handle_; }
  // The surface painted on now; not Valid when there is none (1-, 8-, 24- and 32-bit
  // surfaces only).
  virtual TDibSurface Surface() = 0;

 private:
  HDC handle_;
};

// The context behind a handle; null for null and for a context that was deleted.
TDeviceContext* DeviceContextOf(HDC dc);

// The offsets [First, Last) within a run of `length` pixels from `origin` that land on
// 0 .. limit - 1; empty when none do. Drawing loops visit only these, however far the run
// reaches.
struct TVisibleRun {
  int First;
  int Last;
};
TVisibleRun VisibleRun(int origin, int length, int limit);

// The RGB colour of pixel (x, y) from the top left; -1 outside the surface.
TColor SurfacePixel(const TDibSurface& surface, int x, int y);
// Combines an RGB colour with pixel (x, y) by SRCCOPY or SRCINVERT; nothing outside the
// surface or for another raster operation. On 1- and 8-bit surfaces the colour stands for
// its nearest table entry, and SRCINVERT combines the entries' indices, as a palette device
// does; 32-bit pixels get an opaque fourth byte.
void CombineSurfacePixel(const TDibSurface& surface, int x, int y, TColor rgb, DWORD rop);
// Mixes an RGB pen colour into pixel (x, y) by the mix mode `rop2` (R2_*); nothing outside
// the surface or for a value outside 1 .. 16. The rule works on the bits of the stored
// pixel: on 1- and 8-bit surfaces on the index of the pen colour's nearest entry, on 24-
// and 32-bit ones on each colour byte, on 16-bit ones (BitCount 16 for 5-6-5, 15 for
// 5-5-5) on the packed word. Every rule that reads the destination is undone by
// its inverse, so R2_NOT and R2_XORPEN twice leave every byte as it was; the fourth byte of
// a 32-bit pixel becomes opaque only under rules that ignore the destination.
void MixSurfacePixel(const TDibSurface& surface, int x, int y, TColor rgb, int rop2);
