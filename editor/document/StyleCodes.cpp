/*
 * Turns in-band toggle codes and attribute bytes into the style a run is drawn in.
 */
#include "editor/document/StyleCodes.h"

#include "editor/document/DynInfo.h"

TLexmFontStyles XORStyleCode(TLexmFontStyles style, unsigned char code) {
  switch (code) {
    case kCodeItalic: return style ^ lxfsItalic;
    case kCodeBold: return style ^ lxfsBold;
    case kCodeHighlight: return style ^ lxfsHighlight;
    case kCodeAltFont: return style ^ lxfsAltFont;
    case kCodeUnderline: return style ^ lxfsUnderline;
    default: return style;
  }
}

std::string StripCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsStyleCode(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

TLexmFontStyles AttrToExtFontStyles(TLexmFontStyles codeStyle, std::uint8_t dynStyle, TLexmFontStyles fontStyle) {
  if (dynStyle & kDynOwnsAttributes) {
    // Strike-out plus highlight drops both bits and lets 0x80 through: 0x99 gives 0x81, whereas
    // 0x88 gives 0x08.
    const bool wavy = (dynStyle & (lxfsStrikeOut | lxfsHighlight)) == (lxfsStrikeOut | lxfsHighlight);
    return static_cast<TLexmFontStyles>(dynStyle & (wavy ? 0xA7 : 0x3F));
  }
  // A bold code in a bold font cancels out: 0x01 ^ 0x01 is 0.
  return codeStyle ^ fontStyle;
}
