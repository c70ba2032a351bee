#pragma once
// A mask drawn as text, so that tests can show the selection they expect as a picture.

#include <string>
#include <vector>

#include "imaging/model/raster/Mask.h"

namespace model_test {

// The set pixels of a mask as rows of '#' and '.', top row first.
inline std::vector<std::string> MaskPicture(TRKMask& m) {
  std::vector<std::string> rows;
  for (int y = 0; y < m.Height; ++y) {
    std::string row;
    for (int x = 0; x < m.Width; ++x) row += m.GetPixel(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace model_test
