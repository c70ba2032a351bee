#include "imaging/model/raster/DrawDibWrappers.h"
#include "imaging/processing/geometry/Stretch.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

namespace {

constexpr DWORD kInfoHeaderBytes = 40;

}  // namespace

void _RKBmpStretch(TBitmap* Source, TBitmap* Dest) {
  // Only these two formats have the header built below; anything else would be misread.
  if (Source->PixelFormat() != pf1bit && Source->PixelFormat() != pf24bit) return;
  Dest->SetPixelFormat(Source->PixelFormat());
  if (Source->Empty() || Dest->Empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = kInfoHeaderBytes;
  info.bmiHeader.biWidth = Source->Width();
  info.bmiHeader.biHeight = Source->Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = Source->PixelFormat() == pf1bit ? 1 : 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  // The bits start with the bottom row, as a DIB's do.
  const void* bits = Source->ScanLine(Source->Height() - 1);
  const HDRAWDIB hdd = RKDrawDibOpen();
  RKDrawDibDraw(hdd, Dest->Canvas()->Handle(), 0, 0, Dest->Width(), Dest->Height(), &info.bmiHeader, bits, 0, 0,
                Source->Width(), Source->Height(), 0);
  RKDrawDibClose(hdd);
}
