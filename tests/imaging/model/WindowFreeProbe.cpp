// A program that links the window-free image model and nothing else, so that its dynamic
// section lists every shared library the model brings along.
#include "imaging/model/raster/RKBitmap.h"

int main() {
  TRKBitmap bitmap;
  return bitmap.Width;
}
