/*
 * Maps zlib result codes to message texts, and turns negative codes into exceptions while passing
 * the others back for callers to test.
 */
#include "imaging/io/codecs/deflate/ZLibErrors.h"

#include <array>

const char* ZLibErrorText(int Code) {
  // Indexed by 2 - code: Z_NEED_DICT (2) down to Z_VERSION_ERROR (-6), then -7.
  static constexpr std::array<const char*, 10> kTexts{
      "need dictionary", "stream end",   "",
      "file error",      "stream error", "data error",
      "insufficient memory", "buffer error", "incompatible version", ""};
  // Z_DATA_ERROR (-3) gives index 5, "data error"; the bounds check covers codes outside the
  // table.
  const int index = 2 - Code;
  return index >= 0 && index < static_cast<int>(kTexts.size()) ? kTexts[index] : "";
}

int CCheck(int Code) {
  if (Code < 0) throw EZCompressionError(ZLibErrorText(Code));
  return Code;
}

int DCheck(int Code) {
  if (Code < 0) throw EZDecompressionError(ZLibErrorText(Code));
  return Code;
}
