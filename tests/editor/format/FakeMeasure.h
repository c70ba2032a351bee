#pragma once
// A canvas whose characters have fixed advances: 10 pixels each by default, or a width per
// character; bold adds 2 pixels to every character. Measuring calls are counted.

#include <array>
#include <cstddef>
#include <functional>

#include "editor/format/TextMeasure.h"

class FakeMeasure : public TLexmTextMeasure {
 public:
  // `advance` is a function of the character alone; it is asked once for each, since the
  // tests' long lines are measured a character at a time.
  explicit FakeMeasure(const std::function<std::int32_t(unsigned char)>& advance = [](unsigned char) { return 10; }) {
    for (std::size_t c = 0; c < advances_.size(); ++c) advances_[c] = advance(static_cast<unsigned char>(c));
  }

  void SelectStyle(TLexmFontStyles style) override { style_ = style; }
  std::int32_t TextExtent(const char* text, std::int32_t count) override {
    ++calls;
    const std::int32_t bold = (style_ & lxfsBold) ? 2 : 0;
    const std::int32_t* advances = advances_.data();
    std::int32_t width = 0;
    for (std::int32_t i = 0; i < count; ++i) width += advances[static_cast<unsigned char>(text[i])] + bold;
    return width;
  }
  std::int32_t CharWidth() override { return advances_[' ']; }

  int calls = 0;

 private:
  std::array<std::int32_t, 256> advances_{};
  TLexmFontStyles style_ = 0;
};
