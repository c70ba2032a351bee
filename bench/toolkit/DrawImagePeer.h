#pragma once
// The toolkit side of the view benchmark: a minimal viewer that repaints one part of an image
// with QPainter::drawImage beside two scroll bars, and a counter of the paint events our own
// windows receive.

#include <cstdint>
#include <memory>

#include "platform/gfx/Rect.h"

class TWinControl;

class DrawImagePeer {
 public:
  // Copies `rgb` (rows of red, green and blue bytes, top row first). The drawing area is
  // clientWidth x clientHeight, with a vertical bar to its right and a horizontal one below,
  // each barSize pixels across, as the view has them.
  DrawImagePeer(const std::uint8_t* rgb, int width, int height, int clientWidth, int clientHeight, int barSize);
  ~DrawImagePeer();
  // From the next repaint on, draws `source` of the image into `target` of the drawing area.
  void Show(const TRect& source, const TRect& target);
  // Moves the bars, which repaint themselves with the next repaint, as a viewer's do when
  // it scrolls.
  void SetScrollPositions(int x, int maxX, int y, int maxY);
  // Repaints the drawing area.
  void Repaint();
  int Paints() const;

 private:
  struct Viewer;
  std::unique_ptr<Viewer> viewer_;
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
