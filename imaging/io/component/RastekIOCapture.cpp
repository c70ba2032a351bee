// Capturing the screen into the image, and IPTC lists written into JPEG files.

#include <algorithm>
#include <cstring>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/component/RastekIO.h"
#include "platform/gfx/Canvas.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"
#include "platform/ui/desktop/ScreenCapture.h"
#include "platform/ui/input/Cursors.h"

namespace {

// The screen rectangle a source captures; false when there is none.
bool CaptureArea(TRKCSSource Source, TScreenSource& Screen, TRect& Area) {
  TRect frame, client;
  bool maximized = false;
  switch (Source) {
    case rkcsScreen:
      Area = Screen.VirtualScreen();
      return true;
    case rkcsForegroundWindow: {
      if (!Screen.ForegroundWindow(frame, client, maximized)) return false;
      Area = frame;
      // A maximised window's frame overhangs the screen's edges; the overhang is left out
      // on both sides.
      if (maximized) {
        // A frame from -8,-8 to 1928,1088 gives dx = dy = 8 and becomes 0,0 to 1920,1080; a frame
        // with no negative edge gives 0 and stays whole.
        const int dx = std::max(-frame.Left, 0), dy = std::max(-frame.Top, 0);
        Area = TRect{frame.Left + dx, frame.Top + dy, frame.Right - dx, frame.Bottom - dy};
      }
      return true;
    }
    case rkcsForegroundWindowClient:
      if (!Screen.ForegroundWindow(frame, client, maximized)) return false;
      Area = client;
      return true;
  }
  // Reached only by a Source value outside the three cases.
  return false;
}

}  // namespace

void TRastekIO::CaptureFromScreen(TRKCSSource Source, std::int32_t Cursor) {
  if (StartedAsync([this, Source, Cursor] { CaptureFromScreen(Source, Cursor); })) return;
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  TScreenSource& screen = ScreenSource();
  TRect area;
  // The raster is reallocated only after an area is found and grabbed, so an early return here or
  // below leaves its pixels alone.
  if (!CaptureArea(Source, screen, area) || area.Width() <= 0 || area.Height() <= 0) return;
  TBitmap pixels;
  if (!screen.Grab(area, pixels)) return;
  // Cursor decides only whether a pointer is drawn: any value but crNone gives the same arrow.
  if (Cursor != crNone) {
    const TPoint mouse = screen.CursorPos(), hot = ArrowCursorHotSpot();
    // Screen coordinates become bitmap ones: mouse x 500, hot spot 4 and area left 300 draw the
    // arrow at 196.
    DrawArrowCursor(pixels, mouse.x - hot.x - area.Left, mouse.y - hot.y - area.Top);
  }
  raster->Allocate(area.Width(), area.Height(), rk24RGB);
  for (int y = 0; y < area.Height(); ++y) {
    // Three bytes per pixel, matching rk24RGB; copying by row keeps any row padding out of it.
    std::memcpy(raster->GetScanLine(y), pixels.ScanLine(y), static_cast<std::size_t>(area.Width()) * 3);
    raster->FreeRow(y);
  }
  Update();
}

bool TRastekIO::InjectJpegIPTC(const AnsiString& FileName) {
  // The result is built in memory, and the inner block closes the input before the same file name
  // is written.
  TMemoryStream copy;
  bool injected = false;
  {
    TImageFileStream input(FileName);
    injected = RKJpegInjectIPTC(input, copy, IOParams->IPTC_Info);
  }
  // Without a successful injection the file is not rewritten.
  if (injected) SaveFileSafely(FileName, [&copy](TStream& output) { copy.SaveToStream(output); });
  DoFinishWork();
  return injected;
}

// Works directly between the caller's streams, with no memory copy and no DoFinishWork.
bool TRastekIO::InjectJpegIPTCStream(TStream& Input, TStream& Output) {
  return RKJpegInjectIPTC(Input, Output, IOParams->IPTC_Info);
}
