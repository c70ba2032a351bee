#pragma once
// The advance of every character of a font's code page in that font, measured once, so
// that the width of a run of text is the sum of its characters' advances: measuring a line
// costs a table look-up per character instead of a call into the text engine. Kerning and
// ligatures are ignored on purpose; the editor places every character at the sum of the
// advances before it, and measuring the same way keeps caret, selection and wrap in step.

#include <array>
#include <cstdint>

#include "platform/gfx/Font.h"

class TFontAdvances {
 public:
  explicit TFontAdvances(const TFont& font);

  std::int32_t Advance(unsigned char c) const { return advances_[c]; }
  const std::int32_t* Table() const { return advances_.data(); }
  std::int32_t Width(const char* text, std::int32_t count) const {
    std::int32_t width = 0;
    for (std::int32_t i = 0; i < count; ++i) width += advances_[static_cast<unsigned char>(text[i])];
    return width;
  }
  std::int32_t MaxCharWidth() const { return maxCharWidth_; }
  std::int32_t Height() const { return height_; }

 private:
  std::array<std::int32_t, 256> advances_{};
  std::int32_t maxCharWidth_ = 1;
  std::int32_t height_ = 1;
};
