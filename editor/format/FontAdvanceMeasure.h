#pragma once
// Measuring through the per-font advance tables of the control's font and alternate font:
// one table per effective style, made on first use.

#include <array>
#include <memory>

#include "editor/format/TextMeasure.h"
#include "platform/gfx/FontAdvances.h"
#include "platform/gfx/Font.h"

class TFontAdvanceMeasure : public TLexmTextMeasure {
 public:
  TFontAdvanceMeasure(const TFont& font, const TFont& altFont);

  void SelectStyle(TLexmFontStyles style) override;
  std::int32_t TextExtent(const char* text, std::int32_t count) override { return selected_->Width(text, count); }
  std::int32_t CharWidth() override;
  const std::int32_t* Advances() override { return selected_->Table(); }

 private:
  const TFontAdvances* Table(TLexmFontStyles style);

  TFont font_;
  TFont altFont_;
  // Indexed by the style's font bits 0..3 and the alternate-font bit.
  std::array<std::unique_ptr<TFontAdvances>, 32> tables_;
  const TFontAdvances* selected_ = nullptr;
};
