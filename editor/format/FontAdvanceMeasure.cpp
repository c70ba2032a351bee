/*
 * Measures text from advance tables built on first use per style and kept for the object's life,
 * so the selected pointer stays valid.
 */
#include "editor/format/FontAdvanceMeasure.h"

TFontAdvanceMeasure::TFontAdvanceMeasure(const TFont& font, const TFont& altFont) : font_(font), altFont_(altFont) {
  // Keeps selected_ non-null for TextExtent and Advances.
  SelectStyle(0);
}

void TFontAdvanceMeasure::SelectStyle(TLexmFontStyles style) { selected_ = Table(style); }

std::int32_t TFontAdvanceMeasure::CharWidth() {
  return Table(static_cast<TLexmFontStyles>(font_.Style & 0x0F))->Advance(' ');
}

const TFontAdvances* TFontAdvanceMeasure::Table(TLexmFontStyles style) {
  const bool alt = style & lxfsAltFont;
  // Highlight (0x10) is masked off, which frees that bit for the alternate font: 0x31 gives 0x11.
  const std::size_t index = (style & 0x0F) | (alt ? 0x10 : 0);
  auto& table = tables_[index];
  if (!table) {
    TFont face = alt ? altFont_ : font_;
    // Strike-out does not change the advances; the platform's font has no flag for it.
    face.Style = style & (fsBold | fsItalic | fsUnderline);
    table = std::make_unique<TFontAdvances>(face);
  }
  return table.get();
}
