#pragma once
// Metafiles, enhanced (EMF) and older placeable ones (WMF): the picture's size and a player
// of the drawing records that line and shape pictures are made of (pens, brushes,
// rectangles, ellipses, polygons, lines, the window and viewport mapping). A picture with
// a record the player does not know is refused when it is loaded, so that a part-drawn
// picture is never taken for the whole.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceContext.h"

class TMetafile {
 public:
  TMetafile();
  ~TMetafile();
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;

  // False, with the metafile empty, when the bytes are no metafile this can play.
  bool LoadFromBytes(const std::vector<std::uint8_t>& Bytes);
  bool Empty() const;
  // An enhanced metafile (EMF); false for a placeable one (WMF).
  bool Enhanced() const;
  // The picture's size in pixels of a device of that resolution (dots per inch); 0 or less
  // for a picture whose frame is empty or inverted.
  std::int32_t Width(std::int32_t DpiX) const;
  std::int32_t Height(std::int32_t DpiY) const;
  // Draws the picture's frame scaled into (X, Y, W, H) of a 24-bit surface, over what lies
  // there (the picture has no background of its own); pixels outside the surface are cut.
  void Draw(const TDibSurface& Surface, int X, int Y, int W, int H) const;

  struct TRecords;

 private:
  std::unique_ptr<TRecords> records_;
};
