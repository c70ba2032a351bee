// Screen capture over the toolkit's screens. The arrow is drawn from an outline of our own:
// the toolkit hands out no image of its stock cursors.

#include "platform/ui/desktop/ScreenCapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>
#include <QWindow>


#include "platform/gfx/Canvas.h"
#include "platform/gfx/QtImage.h"

namespace {

// The source in use while no other is installed. Its rectangles have exclusive right and bottom
// edges, so they are computed as left + width: QRect::right() would give 1919 for a width of 1920
// from 0.
class TToolkitScreens final : public TScreenSource {
 public:
  TRect VirtualScreen() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect r = screen->virtualGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
  bool ForegroundWindow(TRect& Frame, TRect& Client, bool& Maximized) override {
    QWindow* window = QGuiApplication::focusWindow();
    // The three outputs stay untouched when this returns false.
    if (!window) return false;
    const QRect f = window->frameGeometry(), c = window->geometry();
    Frame = {f.left(), f.top(), f.left() + f.width(), f.top() + f.height()};
    Client = {c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
    Maximized = window->windowStates() & Qt::WindowMaximized;
    return true;
  }
  TPoint CursorPos() override {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
  }
  // Area is in virtual screen coordinates, so the screen's origin is subtracted: with the primary
  // screen at left 100, Area.Left 250 is asked for as 150.
  bool Grab(const TRect& Area, TBitmap& Into) override {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || Area.Width() <= 0 || Area.Height() <= 0) return false;
    // The toolkit grabs relative to the screen it is asked.
    const QImage image = screen->grabWindow(0, Area.Left - screen->geometry().left(), Area.Top - screen->geometry().top(),
                                            Area.Width(), Area.Height())
                             .toImage();
    // Into is changed only after a successful grab, so a failed one leaves the caller's bitmap as
    // it was.
    if (image.isNull()) return false;
    Into.SetPixelFormat(pf24bit);
    Into.SetSize(Area.Width(), Area.Height());
    TCanvas& canvas = *Into.Canvas();
    // Pixels that the grabbed image does not fill come out black instead of keeping old content.
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(TRect{0, 0, Area.Width(), Area.Height()});
    StoreInSurface24(image, canvas.Surface());
    return true;
  }
};

// Not owned: whoever installs a source keeps it alive until another one, or null, replaces it.
TScreenSource* gInstalled = nullptr;

}  // namespace

TScreenSource& ScreenSource() {
  static TToolkitScreens toolkit;
  // Chosen at each call, so a reference kept from earlier does not follow a later SetScreenSource.
  return gInstalled ? *gInstalled : toolkit;
}

void SetScreenSource(TScreenSource* Source) { gInstalled = Source; }

// Matches the tip of the outline in DrawArrowCursor, its point (0, 0); the two have to change
// together.
TPoint ArrowCursorHotSpot() { return {0, 0}; }

void DrawArrowCursor(TBitmap& Bitmap, int X, int Y) {
  // Bitmaps of other formats are left undrawn, without notice to the caller.
  if (Bitmap.PixelFormat() != pf24bit) return;
  const TDibSurface surface = Bitmap.Canvas()->Surface();
  if (!surface.Valid()) return;
  QImage image = ImageOfSurface24(surface);
  {
    // The inner block ends the painter before the image is stored, so that all drawing has reached
    // the image.
    QPainter painter(&image);
    const QPolygon arrow({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19), QPoint(9, 18), QPoint(6, 11),
                          QPoint(11, 11)});
    // Moves the outline as a whole: with X = 100 and Y = 50, its lowest point (7, 19) lands on
    // (107, 69).
    painter.translate(X, Y);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
  }
  StoreInSurface24(image, surface);
}
