#pragma once
// What a device-context handle (HDC) names: something that paints on a surface of pixels in
// DIB layout. A framework bitmap's canvas is one; a memory device context with a DIB section
// selected is another. The handle is a value of the GDI handle table, never the context's
// address, so a deleted context's handle is refused even when a new one takes its memory.

#include <cstdint>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Dib.h"
#include "platform/rtl/HandleTable.h"

// Raster operations: the result from source S and destination D.
constexpr DWORD SRCCOPY = 0x00CC0020;    // S
constexpr DWORD SRCINVERT = 0x00660046;  // S xor D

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
