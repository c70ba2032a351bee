#pragma once
// The GDI of the platform layer, as far as the image library calls it: DIB sections,
// memory device contexts and block transfers between device contexts.

#include <cstdint>
#include <memory>

#include "platform/gfx/DeviceContext.h"
#include "platform/rtl/core/HandleTable.h"

// A GDI object's handle is a value of the GDI handle table, never its address, so a deleted
// object's handle is refused even when a new object has taken its place. Bitmaps and
// palettes share the one handle type, which every GDI object function takes.
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HBITMAP = HGDIOBJ;

class TGdiObject : public handles::HandleObject {
 public:
  TGdiObject();
  ~TGdiObject() override;
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;

  // Null only when the handle table is full.
  HGDIOBJ Handle() const { return handle_; }

 private:
  HGDIOBJ handle_;
};

// A bitmap whose pixels lie in memory that its creator addresses directly; made by
// CreateDIBSection, freed by DeleteObject. Its state belongs to the GDI functions.
class TDibSection : public TGdiObject {
 public:
  TDibSection();
  ~TDibSection() override;

  TDibSurface surface;
  std::unique_ptr<std::uint8_t, void (*)(void*)> memory;
  int selections = 0;  // memory device contexts that have it selected
  bool stock = false;
};

// A DIB section of an uncompressed (BI_RGB), bottom-up (positive height) 1-, 8-, 24- or
// 32-bit header; 1- and 8-bit headers are followed by biClrUsed colours (all 2 or 256 when
// 0, never more). The pixels are zeroed and their address is stored in *bits. Null (and
// *bits null) for any other header, another usage, or pixels beyond 2 GiB or memory.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// A memory device context; its surface is a 1 x 1 monochrome bitmap until a DIB section
// is selected into it.
HDC CreateCompatibleDC(HDC dc);
// Only memory device contexts are deleted; the bitmap selected into it survives.
BOOL DeleteDC(HDC dc);
// Selects a bitmap into a memory device context and returns the one selected before; null
// when either is not what it should be (deleted ones included), or the bitmap is selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Frees a bitmap or a logical palette; FALSE for one freed already and while the bitmap is selected into a device
// context. The stock bitmap of fresh memory device contexts is never freed.
BOOL DeleteObject(HGDIOBJ object);

// Copies a rectangle between surfaces (the same one too, overlaps included) by SRCCOPY or
// SRCINVERT, cut to both surfaces. FALSE for another raster operation, negative sizes, a
// deleted context or one without a surface.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// The same, each destination pixel taking its nearest source pixel.
BOOL StretchBlt(HDC dest, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop);
