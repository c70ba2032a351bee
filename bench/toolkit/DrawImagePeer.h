#pragma once
// The toolkit side of the view benchmark: a minimal widget that repaints one part of an image
// with QPainter::drawImage, and a counter of the paint events our own windows receive.

#include <cstdint>
#include <memory>

#include "platform/gfx/Rect.h"

class TWinControl;

class DrawImagePeer {
 public:
  // Copies `rgb` (rows of red, green and blue bytes, top row first).
  DrawImagePeer(const std::uint8_t* rgb, int width, int height, int clientWidth, int clientHeight);
  ~DrawImagePeer();
  // From the next repaint on, draws `source` of the image into `target` of the widget.
  void Show(const TRect& source, const TRect& target);
  void Repaint();
  int Paints() const;

 private:
  struct Widget;
  std::unique_ptr<Widget> widget_;
};

class PaintEventCounter {
 public:
  explicit PaintEventCounter(TWinControl& control);
  ~PaintEventCounter();
  int Paints() const;

 private:
  struct Filter;
  std::unique_ptr<Filter> filter_;
  TWinControl& control_;
};
