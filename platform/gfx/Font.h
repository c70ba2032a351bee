#pragma once
// Fonts of canvases and controls.

#include <string>

#include "platform/gfx/Color.h"

using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8;

// A font's character set says which code page its 8-bit texts are in. DEFAULT_CHARSET, and a
// set without a code page of its own here, means the system's Windows-1251.
using TFontCharset = unsigned char;
constexpr TFontCharset ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, GREEK_CHARSET = 161, RUSSIAN_CHARSET = 204,
                       EASTEUROPE_CHARSET = 238;

int CharsetCodePage(TFontCharset charset);
// The character set of texts in codePage (1250, 1251, 1252 or 1253); DEFAULT_CHARSET for another.
TFontCharset CodePageCharset(int codePage);

class TFont {
 public:
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  TColor Color = clWindowText;
  TFontStyles Style = 0;
  // The code page (CharsetCodePage) in which texts drawn and measured in this font are read.
  TFontCharset Charset = DEFAULT_CHARSET;
};
