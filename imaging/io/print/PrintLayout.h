#pragma once
// Where a printed image goes on the page: its place and size in inches from the page, the
// margins, the placement and the size mode; the device pixels that makes; and the size of
// a page preview.

#include <cstdint>

enum TRKVerticalPos : std::int32_t { rkvpTOP, rkvpCENTER, rkvpBOTTOM };
enum TRKHorizontalPos : std::int32_t { rkhpLEFT, rkhpCENTER, rkhpRIGHT };
enum TRKSize : std::int32_t { rksNORMAL, rksFITTOPAGE, rksFITTOPAGESTRETCH, rksSPECIFIEDSIZE };

// Inches.
struct TPrintMargins {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};
struct TPrintArea {
  double X = 0, Y = 0, Width = 0, Height = 0;
};

struct TPrintRequest {
  std::int32_t ImageWidth = 0, ImageHeight = 0;    // pixels
  std::int32_t ImageDpiX = 0, ImageDpiY = 0;       // the image's own resolution
  std::int32_t DeviceDpiX = 0, DeviceDpiY = 0;
  double PageWidth = 0, PageHeight = 0;            // inches
  TPrintMargins Margins;
  TRKVerticalPos VerticalPos = rkvpTOP;
  TRKHorizontalPos HorizontalPos = rkhpLEFT;
  TRKSize Size = rksNORMAL;
  double SpecifiedWidth = 0, SpecifiedHeight = 0;  // inches, for rksSPECIFIEDSIZE
};

// The image's place on the page. An unknown size mode gives an empty area at the origin of
// the placement; resolutions of 0 or less leave the sizes that need them empty.
TPrintArea PlaceOnPage(const TPrintRequest& Request);

// Device pixels of an area: each value truncated.
struct TPixelArea {
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;
};
// False when the area draws nothing: a resolution of 0 or less, a value that is not a
// number or does not fit in 32 bits, or a width or height below 1 pixel.
bool ToDevicePixels(const TPrintArea& Area, std::int32_t DpiX, std::int32_t DpiY, TPixelArea& Pixels);

// The preview of a page of PageWidth x PageHeight printer dots at PrinterDpi into at most
// MaxWidth x MaxHeight pixels: its bitmap's size and its resolution.
struct TPreviewLayout {
  std::int32_t Width = 0, Height = 0;
  std::int32_t DpiX = 0, DpiY = 0;
};
// False when nothing can be drawn: a page or resolution of 0 or less, a zoom of 0 or less
// (a maximum of 5 pixels or less), or a preview without a pixel or a resolution.
bool PreviewLayoutOf(std::int32_t MaxWidth, std::int32_t MaxHeight, std::int32_t PageWidth, std::int32_t PageHeight,
                     std::int32_t PrinterDpiX, std::int32_t PrinterDpiY, TPreviewLayout& Layout);
