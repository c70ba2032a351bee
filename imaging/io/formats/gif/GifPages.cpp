#include "imaging/io/formats/gif/GifPages.h"

#include "imaging/io/formats/gif/GifEdit.h"

// Counting and the animation test answer for lists of files, where one unreadable file
// must not stop the others.
std::int32_t EnumGifIm(const std::string& FileName) {
  try {
    return _DeleteGifIm(FileName, -1, false);
  } catch (...) {
    return 0;
  }
}

std::int32_t DeleteGifIm(const std::string& FileName, std::int32_t Index) { return _DeleteGifIm(FileName, Index, true); }

bool CheckAniGif(const std::string& FileName) {
  try {
    return _CheckGifAnimate(FileName);
  } catch (...) {
    return false;
  }
}
