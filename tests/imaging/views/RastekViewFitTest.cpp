// Fit from whatever zoom the view had before: the image shows whole, no bar shows, and a
// second Fit changes nothing. What the window shows is read from its backing store.

#include <QCoreApplication>
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/ScreenMetrics.h"
#include "tests/imaging/views/ViewFixture.h"
#include "tests/imaging/views/ViewTestValues.h"
#include "tests/support/ShownPixels.h"

namespace {

using view_test::kBackground;

struct Size {
  std::int32_t width, height;
};

// Images no larger than 256 on a side, so that a shown pixel's blue and green name its
// column and row (ViewFixture's test image).
constexpr Size kImages[] = {{40, 30}, {7, 5}, {97, 61}, {3, 100}, {250, 20}};
constexpr Size kViews[] = {{33, 29}, {100, 100}, {257, 193}, {200, 60}, {60, 200}, {321, 240}, {420, 330}, {640, 97}};
// Zoomed out far enough that a small image sits centred well inside the view, and zoomed in
// far enough that bars show.
constexpr double kZoomsBefore[] = {12.5, 25, 33, 100, 150, 300, 700};
constexpr TBorderStyle kBorders[] = {bsNone, bsSingle};

class RastekViewFit : public ViewFixture {
 protected:
  RastekViewFit() {
    view->SetBackGround(kBackground);
    // The window gets its backing store when it is first exposed.
    QCoreApplication::processEvents();
  }

  struct Placement {
    double zoom;
    std::int32_t viewX, viewY, offsetX, offsetY, clientWidth, clientHeight;
    bool horizontalBar, verticalBar;
    bool operator==(const Placement&) const = default;
  };

  Placement Placed() const {
    return {view->Zoom,          view->ViewX,         view->ViewY,
            view->OffsetX,       view->OffsetY,       view->ClientWidth(),
            view->ClientHeight(), view->ScrollBarVisible(SB_HORZ), view->ScrollBarVisible(SB_VERT)};
  }

  // The window shows the image's rows and columns in order, from the first to the last, in a
  // rectangle of the painted size at the view's offset, and the background around it. Below
  // 100 per cent a zoomed pixel shows the first of the columns it stands for, and the zoomed
  // size is rounded: the last column shown is then within one and a half zoomed pixels'
  // worth of the image's last one. Above, the painted size is the zoomed size cut down to
  // whole pixels, which leaves out a last column that would begin in its final pixel.
  // Answers what the window shows wrongly first, or nothing.
  std::string WholeImageShownFault(const Size& image) {
    const std::vector<std::uint8_t> shown = ShownClientPixels(*view);
    const std::int32_t width = view->ClientWidth(), height = view->ClientHeight();
    const std::int32_t left = view->OffsetX, top = view->OffsetY;
    const std::int32_t right = left + view->PaintWidth, bottom = top + view->PaintHeight;
    const std::uint8_t background[3] = {static_cast<std::uint8_t>(kBackground >> 16),
                                        static_cast<std::uint8_t>(kBackground >> 8),
                                        static_cast<std::uint8_t>(kBackground)};
    const auto at = [&](std::int32_t x, std::int32_t y) {
      return &shown[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    };
    std::int32_t lastColumn = -1, lastRow = -1;
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = at(x, y);  // blue, green, red
        const auto fault = [x, y](const std::string& what) {
          return what + " at " + std::to_string(x) + ", " + std::to_string(y);
        };
        if (x < left || x >= right || y < top || y >= bottom) {
          if (!std::equal(p, p + 3, background)) return fault("no background");
          continue;
        }
        if (static_cast<std::uint8_t>(p[0] + p[1]) != p[2]) return fault("no image pixel");
        const std::int32_t column = p[0], row = p[1];
        if (x == left ? column != 0 : column < at(x - 1, y)[0]) return fault("column " + std::to_string(column));
        if (y == top ? row != 0 : row < at(x, y - 1)[1]) return fault("row " + std::to_string(row));
        if (x == right - 1) lastColumn = column;
        if (y == bottom - 1) lastRow = row;
      }
    }
    const double slack = view->Zoom < 100 ? 1.5 * 100 / view->Zoom - 1 : 1;
    if (lastColumn < image.width - 1 - slack || lastColumn > image.width - 1)
      return "last column shown " + std::to_string(lastColumn);
    if (lastRow < image.height - 1 - slack || lastRow > image.height - 1)
      return "last row shown " + std::to_string(lastRow);
    return {};
  }
};

TEST_F(RastekViewFit, FitShowsTheWholeImageWithoutBarsFromAnyZoom) {
  for (const TBorderStyle border : kBorders) {
    for (const Size& image : kImages) {
      for (const Size& size : kViews) {
        for (const double zoomBefore : kZoomsBefore) {
          std::ostringstream where;
          where << (border == bsNone ? "no border" : "border") << ", image " << image.width << " x " << image.height
                << ", view " << size.width << " x " << size.height << ", from zoom " << zoomBefore;
          view->SetBorderStyle(border);
          view->SetBounds(0, 0, size.width, size.height);
          SetImage(image.width, image.height);
          view->SetZoom(zoomBefore);
          view->Fit();
          const Placement fitted = Placed();
          const std::int32_t frame = border == bsSingle ? 2 * kClientEdgeSize : 0;
          ASSERT_FALSE(fitted.horizontalBar) << where.str() << ", zoom " << fitted.zoom;
          ASSERT_FALSE(fitted.verticalBar) << where.str() << ", zoom " << fitted.zoom;
          ASSERT_EQ(fitted.clientWidth, size.width - frame) << where.str();
          ASSERT_EQ(fitted.clientHeight, size.height - frame) << where.str();
          ASSERT_EQ(fitted.viewX, 0) << where.str();
          ASSERT_EQ(fitted.viewY, 0) << where.str();
          // The side that decides the zoom fills the client area.
          ASSERT_LE(view->ZoomedWidth, fitted.clientWidth) << where.str();
          ASSERT_LE(view->ZoomedHeight, fitted.clientHeight) << where.str();
          ASSERT_TRUE(view->ZoomedWidth == fitted.clientWidth || view->ZoomedHeight == fitted.clientHeight)
              << where.str() << ", zoomed " << view->ZoomedWidth << " x " << view->ZoomedHeight;
          ASSERT_EQ(WholeImageShownFault(image), "") << where.str();
          view->Fit();
          ASSERT_TRUE(Placed() == fitted) << where.str() << ": a second Fit moved the image";
        }
      }
    }
  }
}

}  // namespace
