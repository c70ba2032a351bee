// Printing the image on a page and drawing the page's preview.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/model/support/ScreenValues.h"
#include "imaging/processing/rendering/RasterRendering.h"
#include "imaging/views/base/RKView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/print/Printer.h"
#include "platform/ui/controls/ExtCtrls.h"

namespace {

// The resolution and page of a canvas: a printer's page has the printer's, any other
// canvas the screen's resolution and its own pixels.
struct TCanvasDevice {
  std::int32_t DpiX, DpiY;
  std::int32_t Width, Height;
};

// The sizes are in device pixels. The structure carries no unit of length, so PrintImage divides
// pixels by resolution to get inches.
TCanvasDevice DeviceOf(TCanvas* Canvas) {
  if (TPrinter* printer = TPrinter::OfCanvas(Canvas))
    return {printer->DpiX(), printer->DpiY(), printer->PageWidth(), printer->PageHeight()};
  const TDibSurface surface = Canvas->Surface();
  return {gSystemDPIX, gSystemDPIY, surface.Width, surface.Height};
}

// Windows' dashed pen: 18 pixels drawn, 6 left out.
void DashedLine(TCanvas& Canvas, int X1, int Y1, int X2, int Y2) {
  // Each step is -1, 0 or 1 per axis, so a line comes out straight only when it is horizontal,
  // vertical or at 45 degrees. PreviewPrintImage passes the first two kinds.
  const int dx = X2 > X1 ? 1 : (X2 < X1 ? -1 : 0), dy = Y2 > Y1 ? 1 : (Y2 < Y1 ? -1 : 0);
  const int length = std::max(std::abs(X2 - X1), std::abs(Y2 - Y1));
  // A dash and its gap take 24 pixels. A length of 50 gives dashes at 0-18, 24-42 and 48-50, the
  // last cut to the 2 pixels left. Equal end points give length 0 and draw nothing.
  for (int at = 0; at < length; at += 24) {
    const int run = std::min(18, length - at);
    Canvas.MoveTo(X1 + dx * at, Y1 + dy * at);
    Canvas.LineTo(X1 + dx * (at + run), Y1 + dy * (at + run));
  }
}

}  // namespace

void TRastekIO::PrintImagePosEx(TCanvas* Canvas, std::int32_t DpiX, std::int32_t DpiY, double X, double Y,
                                double Width, double Height, double Gamma) {
  TRKBitmap* raster = PreparedRaster();
  TPixelArea p;
  // Position and size come in inches and are turned into pixels of the given resolution. With no
  // canvas, no raster, an empty raster or an area that cannot be converted, the method draws
  // nothing and reports nothing.
  if (!Canvas || !raster || raster->Width <= 0 || raster->Height <= 0 ||
      !ToDevicePixels({X, Y, Width, Height}, DpiX, DpiY, p))
    return;
  // Filtering is used only when the printed width is below the raster's: 3000 pixels onto 1000 are
  // filtered, 1000 onto 3000 are not. The height plays no part in the choice.
  const TResampleFilter filter = PrintFiltered && p.Width < raster->Width ? rfFastLinear : rfNone;
  RenderToCanvas(raster, Canvas, p.X, p.Y, p.Width, p.Height, filter, Gamma);
}

void TRastekIO::PrintImagePos(TCanvas* Canvas, double X, double Y, double Width, double Height, double Gamma) {
  // DeviceOf uses the canvas at once, so the null check in PrintImagePosEx would come too late.
  if (!Canvas) return;
  const TCanvasDevice device = DeviceOf(Canvas);
  PrintImagePosEx(Canvas, device.DpiX, device.DpiY, X, Y, Width, Height, Gamma);
}

void TRastekIO::PrintImageEx(TCanvas* Canvas, std::int32_t DpiX, std::int32_t DpiY, double PageWidth,
                             double PageHeight, double LeftMargin, double TopMargin, double RightMargin,
                             double BottomMargin, TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos,
                             TRKSize Size, double SpecWidth, double SpecHeight, double Gamma) {
  // An image control's picture is printed at 1 or 24 bits.
  if (image_) {
    TBitmap* picture = image_->Picture()->Bitmap();
    // The control's own bitmap is converted here, not a copy made for printing, and the conversion
    // is done before PreparedRaster is asked for the raster.
    if (picture->PixelFormat() != pf1bit && picture->PixelFormat() != pf24bit) picture->SetPixelFormat(pf24bit);
  }
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  TPrintRequest r;
  r.ImageWidth = raster->Width;
  r.ImageHeight = raster->Height;
  // The resolution comes from the attached view, else from the parameter record. An axis that is
  // still 0 then takes the screen's, each on its own: 300 x 0 with a 96 dpi screen becomes 300 x
  // 96.
  if (!GetAttachedViewDpi(r.ImageDpiX, r.ImageDpiY)) {
    r.ImageDpiX = IOParams->DpiX;
    r.ImageDpiY = IOParams->DpiY;
  }
  if (r.ImageDpiX == 0) r.ImageDpiX = gSystemDPIX;
  if (r.ImageDpiY == 0) r.ImageDpiY = gSystemDPIY;
  r.DeviceDpiX = DpiX;
  r.DeviceDpiY = DpiY;
  r.PageWidth = PageWidth;
  r.PageHeight = PageHeight;
  r.Margins = {LeftMargin, TopMargin, RightMargin, BottomMargin};
  r.VerticalPos = VerticalPos;
  r.HorizontalPos = HorizontalPos;
  r.Size = Size;
  r.SpecifiedWidth = SpecWidth;
  r.SpecifiedHeight = SpecHeight;
  // PlaceOnPage turns margins, alignment and size mode into one rectangle in inches.
  // PrintImagePosEx then converts it to pixels and also does the check for a null canvas.
  const TPrintArea area = PlaceOnPage(r);
  PrintImagePosEx(Canvas, DpiX, DpiY, area.X, area.Y, area.Width, area.Height, Gamma);
}

void TRastekIO::PrintImage(TCanvas* Canvas, double LeftMargin, double TopMargin, double RightMargin,
                           double BottomMargin, TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos,
                           TRKSize Size, double SpecWidth, double SpecHeight, double Gamma) {
  // Unlike in PrintImagePos, a null canvas is not a no-op here: it selects the current printer's
  // canvas.
  if (!Canvas) Canvas = Printer()->Canvas();
  const TCanvasDevice d = DeviceOf(Canvas);
  // Both resolutions are divisors in the next statement.
  if (d.DpiX <= 0 || d.DpiY <= 0) return;
  // The page size is passed in inches: 2400 pixels at 300 dpi are 8 inches. The casts keep the
  // fraction that an integer division would drop.
  PrintImageEx(Canvas, d.DpiX, d.DpiY, static_cast<double>(d.Width) / d.DpiX, static_cast<double>(d.Height) / d.DpiY,
               LeftMargin, TopMargin, RightMargin, BottomMargin, VerticalPos, HorizontalPos, Size, SpecWidth,
               SpecHeight, Gamma);
}

void TRastekIO::PreviewPrintImage(TBitmap* Bitmap, std::int32_t MaxWidth, std::int32_t MaxHeight, TPrinter* Printer,
                                  double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                                  TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size,
                                  double SpecWidth, double SpecHeight, double Gamma) {
  if (!Bitmap) return;
  // The parameter hides the global function of the same name, hence the "::".
  if (!Printer) Printer = ::Printer();
  TPreviewLayout l;
  // When no layout can be made, the method returns before it touches the caller's bitmap.
  if (!PreviewLayoutOf(MaxWidth, MaxHeight, Printer->PageWidth(), Printer->PageHeight(), Printer->DpiX(),
                       Printer->DpiY(), l))
    return;
  // Shrinking to one pixel first means that the change of format does not have to convert the
  // bitmap's old contents.
  Bitmap->SetSize(1, 1);
  Bitmap->SetPixelFormat(pf24bit);
  Bitmap->SetSize(l.Width, l.Height);
  TCanvas& canvas = *Bitmap->Canvas();
  canvas.Brush.Color = clWhite;
  canvas.Brush.Style = bsSolid;
  canvas.FillRect(TRect{0, 0, l.Width, l.Height});
  // The preview goes through the same code as the print, only with the layout's resolution, so
  // margins and sizes in inches scale along with the page.
  PrintImageEx(&canvas, l.DpiX, l.DpiY, static_cast<double>(l.Width) / l.DpiX, static_cast<double>(l.Height) / l.DpiY,
               LeftMargin, TopMargin, RightMargin, BottomMargin, VerticalPos, HorizontalPos, Size, SpecWidth,
               SpecHeight, Gamma);
  // The margins, in a dashed line that inverts what it crosses.
  canvas.Brush.Style = bsClear;
  canvas.Pen.Color = clBlack;
  canvas.Pen.Mode = pmNot;
  canvas.Pen.Width = 1;
  TPixelArea inner;
  // These two margins are measured back from the far edges: a width of 800 at 100 dpi with a
  // margin of 0.5 gives 750, and x2 below becomes 749, the last column inside.
  const double right = l.Width - l.DpiX * RightMargin, bottom = l.Height - l.DpiY * BottomMargin;
  // Only X and Y of the result are used; the size of 1 by 1 just completes the rectangle.
  if (!ToDevicePixels({LeftMargin, TopMargin, 1, 1}, l.DpiX, l.DpiY, inner)) return;
  // The clamp keeps a huge margin within the range of int, since casting a larger double is
  // undefined.
  const int x2 = static_cast<int>(std::clamp(right, -1e9, 1e9)) - 1;
  const int y2 = static_cast<int>(std::clamp(bottom, -1e9, 1e9)) - 1;
  // The sides run round the rectangle, each starting where the one before ended. With a LineTo
  // that leaves out its end pixel, as Windows' does, no corner is inverted twice.
  DashedLine(canvas, inner.X, inner.Y, x2, inner.Y);
  DashedLine(canvas, x2, inner.Y, x2, y2);
  DashedLine(canvas, x2, y2, inner.X, y2);
  DashedLine(canvas, inner.X, y2, inner.X, inner.Y);
  // Later drawing on the caller's bitmap would otherwise go on inverting pixels.
  canvas.Pen.Mode = pmCopy;
  canvas.Brush.Style = bsSolid;
}
