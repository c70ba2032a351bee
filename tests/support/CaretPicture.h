#pragma once
// What a custom control's window shows over its back surface, read from a grab of the
// window: "none" when it shows the surface alone, "x,y wxh" when it shows exactly that
// rectangle of the client area inverted (a caret), else how it differs.

#include <QImage>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/gfx/DeviceContext.h"
#include "platform/ui/controls/CustomControl.h"

// The rectangle as CaretSeen names it, cut to the client area.
inline std::string CaretCell(TCustomControl& control, int left, int top, int width, int height) {
  const int right = std::min(left + width, control.ClientWidth());
  const int bottom = std::min(top + height, control.ClientHeight());
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (right <= left || bottom <= top) return "none";
  return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right - left) + "x" +
         std::to_string(bottom - top);
}

// `edge`: pixels of frame between the window's corner and the client area's.
inline std::string CaretSeen(TCustomControl& control, int edge) {
  control.Update();
  const QImage shown = control.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Read once: a pixel at a time through the canvas costs a picture per pixel.
  const TDibSurface surfacePixels = control.Canvas()->Surface();
  const int width = control.ClientWidth();
  const int height = control.ClientHeight();
  // A 32-bit surface row that holds the shown row's bytes (the fourth byte of both opaque)
  // shows the surface alone: only the other rows are looked at a pixel at a time.
  const bool sameLayout = surfacePixels.Valid() && surfacePixels.BitCount == 32 && width <= surfacePixels.Width &&
                          height <= surfacePixels.Height && shown.width() >= width + edge;
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, inverted = 0, changed = 0;
  for (int y = 0; y < height; ++y) {
    const auto* shownRow = reinterpret_cast<const QRgb*>(shown.constScanLine(y + edge));
    if (sameLayout && std::memcmp(shownRow + edge, surfacePixels.Row(y), static_cast<std::size_t>(width) * 4) == 0) {
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const TColor surface = SurfacePixel(surfacePixels, x, y);
      const QRgb pixel = shownRow[x + edge];
      const TColor seen = static_cast<TColor>(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
      if (seen == surface) continue;
      if (seen != (surface ^ 0xFFFFFF)) {
        ++changed;
        continue;
      }
      ++inverted;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + 1);
      bottom = std::max(bottom, y + 1);
    }
  }
  if (changed > 0) return std::to_string(changed) + " pixels changed otherwise";
  if (inverted == 0) return "none";
  if (inverted != (right - left) * (bottom - top)) return std::to_string(inverted) + " pixels inverted irregularly";
  return CaretCell(control, left, top, right - left, bottom - top);
}
