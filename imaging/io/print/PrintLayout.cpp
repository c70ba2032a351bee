/*
 * Computes in inches where an image lands on a page, turns that area into device pixels, and
 * separately scales a whole page down to a preview bitmap. PlaceOnPage settles the size first,
 * because centring and far-edge placement depend on it, and its result is the kind of area
 * ToDevicePixels takes. ToDevicePixels and PreviewLayoutOf build their result in a local and copy
 * it out only on success, so a caller's output keeps its old values when they return false.
 */
#include "imaging/io/print/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Trunc of a value that must fit in 32 bits.
bool TruncatedToInt(double Value, std::int32_t& Out) {
  // A NaN would pass both range comparisons below, and converting it to an integer is undefined.
  if (!std::isfinite(Value)) return false;
  const double t = std::trunc(Value);
  if (t < -2147483648.0 || t > 2147483647.0) return false;
  Out = static_cast<std::int32_t>(t);
  return true;
}

// Serves both axes, so the horizontal and vertical enums must keep the same numbering: 0 near
// edge, 1 centre, 2 far edge. With Margin 1, Available 6 and Size 4 the results are 1, 2 and 3. A
// Size above Available is not clamped: centred at Size 8 it starts at 0, inside the margin.
double Along(std::int32_t Placement, double Margin, double Available, double Size) {
  switch (Placement) {
    case 0: return Margin;
    case 1: return Margin + (Available - Size) / 2;
    case 2: return Margin + Available - Size;
    default: return 0;
  }
}

}  // namespace

TPrintArea PlaceOnPage(const TPrintRequest& r) {
  // Margins wider than the page make these negative; the fitted and stretched sizes then come out
  // negative too, and ToDevicePixels answers false for them.
  const double aw = r.PageWidth - (r.Margins.Left + r.Margins.Right);
  const double ah = r.PageHeight - (r.Margins.Top + r.Margins.Bottom);
  TPrintArea area;
  switch (r.Size) {
    case rksNORMAL:
      if (r.ImageDpiX > 0 && r.ImageDpiY > 0) {
        area.Width = static_cast<double>(r.ImageWidth) / r.ImageDpiX;
        area.Height = static_cast<double>(r.ImageHeight) / r.ImageDpiY;
      }
      break;
    case rksFITTOPAGE:
      if (r.DeviceDpiX > 0 && r.DeviceDpiY > 0 && r.ImageWidth > 0 && r.ImageHeight > 0) {
        const double a = static_cast<double>(r.ImageWidth) / r.DeviceDpiX;
        const double b = static_cast<double>(r.ImageHeight) / r.DeviceDpiY;
        // The smaller ratio keeps the whole image inside the margins, and it may enlarge as well
        // as shrink. An image of 1200 x 600 on a 300 dpi device gives a = 4 and b = 2; with 6 x 9
        // inches available, z = min(1.5, 4.5) = 1.5 and the area is 6 x 3.
        const double z = std::min(aw / a, ah / b);
        area.Width = a * z;
        area.Height = b * z;
      }
      break;
    case rksFITTOPAGESTRETCH:
      area.Width = aw;
      area.Height = ah;
      break;
    case rksSPECIFIEDSIZE:
      area.Width = r.SpecifiedWidth;
      area.Height = r.SpecifiedHeight;
      break;
  }
  area.X = Along(r.HorizontalPos, r.Margins.Left, aw, area.Width);
  area.Y = Along(r.VerticalPos, r.Margins.Top, ah, area.Height);
  return area;
}

bool ToDevicePixels(const TPrintArea& Area, std::int32_t DpiX, std::int32_t DpiY, TPixelArea& Pixels) {
  if (DpiX <= 0 || DpiY <= 0) return false;
  TPixelArea p;
  if (!TruncatedToInt(Area.X * DpiX, p.X) || !TruncatedToInt(Area.Y * DpiY, p.Y) || !TruncatedToInt(Area.Width * DpiX, p.Width) ||
      !TruncatedToInt(Area.Height * DpiY, p.Height))
    return false;
  if (p.Width < 1 || p.Height < 1) return false;
  Pixels = p;
  return true;
}

bool PreviewLayoutOf(std::int32_t MaxWidth, std::int32_t MaxHeight, std::int32_t PageWidth, std::int32_t PageHeight,
                     std::int32_t PrinterDpiX, std::int32_t PrinterDpiY, TPreviewLayout& Layout) {
  if (PageWidth <= 0 || PageHeight <= 0 || PrinterDpiX <= 0 || PrinterDpiY <= 0) return false;
  // Per cent of the page.
  const double zoom = std::min((MaxWidth - 5) / (PageWidth / 100.0), (MaxHeight - 5) / (PageHeight / 100.0));
  if (!(zoom > 0)) return false;
  // For a page of 2550 x 3300 dots at 300 dpi and a maximum of 260 x 335, both ratios are 10 per
  // cent: the preview is 255 x 330 at 30 dpi. Scaling the resolution with the page keeps inches in
  // proportion on the preview.
  const double f = zoom / 100;
  TPreviewLayout l;
  if (!TruncatedToInt(PageWidth * f, l.Width) || !TruncatedToInt(PageHeight * f, l.Height) ||
      !TruncatedToInt(PrinterDpiX * f, l.DpiX) || !TruncatedToInt(PrinterDpiY * f, l.DpiY))
    return false;
  if (l.Width < 1 || l.Height < 1 || l.DpiX < 1 || l.DpiY < 1) return false;
  Layout = l;
  return true;
}
