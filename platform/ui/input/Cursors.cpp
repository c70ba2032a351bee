/*
 * Turns cursor ids into Qt cursors and reads or moves the mouse pointer. Pictures set at run time
 * go into one map shared by the whole process, which is searched before the stock shapes, so a
 * picture set under a stock id replaces that shape.
 */
#include <QPixmap>
#include <map>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/BitmapImage.h"
#include "platform/gfx/Point.h"
#include "platform/ui/input/QtCursors.h"

namespace {

// Built on the first call, not at program start, because Qt cursors need the application object.
std::map<TCursor, QCursor>& ScreenCursors() {
  static std::map<TCursor, QCursor> cursors;
  return cursors;
}

Qt::CursorShape StockShapeOf(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    // Takes crDefault, crArrow and ids without a stock shape.
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

QCursor QtCursorOf(TCursor cursor) {
  const auto it = ScreenCursors().find(cursor);
  if (it != ScreenCursors().end()) return it->second;
  return QCursor(StockShapeOf(cursor));
}

void SetScreenCursor(TCursor id, TBitmap& image, int hotX, int hotY) {
  // Converts the caller's own bitmap; the ARGB32 view below needs four bytes a pixel.
  if (image.PixelFormat() != pf32bit) image.SetPixelFormat(pf32bit);
  // The same bytes read with their alpha; the bitmap's rows lie bottom-up, the cursor's
  // picture is upright.
  const QImage over = ImageOverBitmap(image);
  // An earlier picture of the id stays in place.
  if (over.isNull()) return;
  // Borrows the pixels of over without copying, so over must outlive it.
  const QImage withAlpha(over.constBits(), over.width(), over.height(), over.bytesPerLine(), QImage::Format_ARGB32);
  const QImage picture = withAlpha.mirrored(false, true);
  ScreenCursors()[id] = QCursor(QPixmap::fromImage(picture), hotX, hotY);
}

bool HasScreenCursor(TCursor id) { return ScreenCursors().contains(id); }

bool GetCursorPos(TPoint* point) {
  if (!point) return false;
  const QPoint at = QCursor::pos();
  *point = {at.x(), at.y()};
  return true;
}

bool SetCursorPos(int x, int y) {
  // Qt reports no outcome here, so the result is true regardless.
  QCursor::setPos(x, y);
  return true;
}
