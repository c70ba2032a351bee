#pragma once
// A canvas whose characters have fixed advances: 10 pixels each by default, or a width per
// character; bold adds 2 pixels to every character. Measuring calls are counted.

#include <functional>

#include "editor/format/TextMeasure.h"

class FakeMeasure : public TLexmTextMeasure {
 public:
  explicit FakeMeasure(std::function<std::int32_t(unsigned char)> advance = [](unsigned char) { return 10; })
      : advance_(std::move(advance)) {}

  void SelectStyle(TLexmFontStyles style) override { style_ = style; }
  std::int32_t TextExtent(const char* text, std::int32_t count) override {
    ++calls;
    std::int32_t width = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      width += advance_(static_cast<unsigned char>(text[i])) + ((style_ & lxfsBold) ? 2 : 0);
    }
    return width;
  }
  std::int32_t CharWidth() override { return advance_(' '); }

  int calls = 0;

 private:
  std::function<std::int32_t(unsigned char)> advance_;
  TLexmFontStyles style_ = 0;
};
