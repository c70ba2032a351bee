/*
 * Maps font character sets to the code pages of their 8-bit texts and back.
 */
#include "platform/gfx/Font.h"

#include "platform/rtl/text/WinCodePages.h"

int CharsetCodePage(TFontCharset charset) {
  switch (charset) {
    case ANSI_CHARSET: return CP_WESTERN;
    case GREEK_CHARSET: return CP_GREEK;
    case EASTEUROPE_CHARSET: return CP_CENTRAL_EUROPEAN;
    // Takes in both RUSSIAN_CHARSET and DEFAULT_CHARSET, so the mapping is not fully reversible:
    // DEFAULT_CHARSET comes back from CodePageCharset as RUSSIAN_CHARSET.
    default: return CP_CYRILLIC;
  }
}

TFontCharset CodePageCharset(int codePage) {
  switch (codePage) {
    case CP_WESTERN: return ANSI_CHARSET;
    case CP_GREEK: return GREEK_CHARSET;
    case CP_CENTRAL_EUROPEAN: return EASTEUROPE_CHARSET;
    case CP_CYRILLIC: return RUSSIAN_CHARSET;
    default: return DEFAULT_CHARSET;
  }
}
