#pragma once
// What a custom control's window shows over its back surface, read from a grab of the
// window: "none" when it shows the surface alone, "x,y wxh" when it shows exactly that
// rectangle of the client area inverted (a caret), else how it differs.

#include <QImage>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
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
  // A 32-bit surface row holds its pixels as the shown row does (blue, green, red and a
  // fourth byte): a row equal to the shown one shows the surface alone, and the pixels of
  // another are compared in place.
  const bool sameLayout = surfacePixels.Valid() && surfacePixels.BitCount == 32 && width <= surfacePixels.Width &&
                          height <= surfacePixels.Height && shown.width() >= width + edge;
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, inverted = 0, changed = 0;
  for (int y = 0; y < height; ++y) {
    const auto* shownRow = reinterpret_cast<const QRgb*>(shown.constScanLine(y + edge)) + edge;
    const auto* surfaceRow = sameLayout ? reinterpret_cast<const std::uint32_t*>(surfacePixels.Row(y)) : nullptr;
    if (surfaceRow && std::memcmp(shownRow, surfaceRow, static_cast<std::size_t>(width) * 4) == 0) continue;
    for (int x = 0; x < width; ++x) {
      // The colour bits in which the window differs from the surface.
      std::uint32_t difference = 0;
      if (surfaceRow) {
        difference = (shownRow[x] ^ surfaceRow[x]) & 0xFFFFFFu;
      } else {
        const QRgb pixel = shownRow[x];
        const TColor seen = static_cast<TColor>(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
        difference = static_cast<std::uint32_t>(seen ^ SurfacePixel(surfacePixels, x, y));
      }
      if (difference == 0) continue;
      if (difference != 0xFFFFFFu) {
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
