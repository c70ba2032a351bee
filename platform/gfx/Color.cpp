/*
 * Resolves colours against a fixed table of system colours; ordinary RGB values pass through.
 */
#include "platform/gfx/Color.h"

std::uint32_t GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_HIGHLIGHT: return 0xD77800;
    case COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
    case COLOR_BTNFACE: return 0xF0F0F0;
    case COLOR_3DDKSHADOW: return 0x696969;
    case COLOR_3DLIGHT: return 0xE3E3E3;
    default: return 0x000000;
  }
}

TColor ColorToRGB(TColor color) {
  // The flag is the sign bit, so system colours are negative: 0x8000000F gives index 15, hence
  // 0xF0F0F0.
  if (color < 0) return static_cast<TColor>(GetSysColor(color & 0xFF));
  return color;
}
