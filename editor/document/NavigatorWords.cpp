// Reading text at a navigator and moving it by words.

#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

TLexmCharSet BlanksAndBreaks() {
  TLexmCharSet set;
  for (unsigned char c : {' ', '\t', '\r', '\n'}) set.set(c);
  return set;
}

}  // namespace

const TLexmCharSet& TLexmNavigator::Separators() const {
  // Used when the navigator has no layout; being static, it can be returned by reference.
  static const TLexmCharSet fallback = BlanksAndBreaks();
  return layout_ ? layout_->separators : fallback;
}

// Makes the paragraph read as its text followed by a break, without touching the buffer past its
// length. For "ab", offset 2 gives '\r' and offset 3 gives '\n'.
unsigned char TLexmNavigator::CharAtOffset(std::int32_t offset) {
  const std::int32_t length = GetParLength(par_);
  if (offset < length) return static_cast<unsigned char>(par_->text[offset]);
  return offset == length ? '\r' : '\n';
}

unsigned char TLexmNavigator::GetText() {
  GetPar();
  return CharAtOffset(parOffset_);
}

// Finds the word's end first and scans back from there, so a navigator on the separator right
// after a word still gets that word. With comma and blank as separators, offset 2 of "ab, cd"
// gives "ab", while offset 3 gives an empty string.
std::string TLexmNavigator::GetWord() {
  GetPar();
  const TLexmCharSet& separators = Separators();
  const std::int32_t length = GetParLength(par_);
  std::int32_t end = std::min(parOffset_, length);
  while (end < length && !separators[static_cast<unsigned char>(par_->text[end])]) ++end;
  std::int32_t start = end;
  while (start > 0 && !separators[static_cast<unsigned char>(par_->text[start - 1])]) --start;
  return std::string(par_->text + start, par_->text + end);
}

std::string TLexmNavigator::GetLine() {
  const LineInfo line = GetNavLines().GetItem(GetParLine());
  return std::string(par_->text + line.start, par_->text + line.stop);
}

std::string TLexmNavigator::GetTextBuf(std::int32_t n) {
  // Checking up front keeps the loop from asking for a paragraph past the last one.
  if (n < 0 || n > store_.CharCount - pos_) throw ERangeError("List index out of bounds");
  std::string out;
  out.reserve(static_cast<std::size_t>(n));
  std::int32_t p = GetParNb();
  std::int32_t offset = parOffset_;
  // Each round appends a stretch of text or one character of the break. From offset 1 of "ab",
  // followed by "cd", four characters come out as "b\r\nc". A start between '\r' and '\n' takes
  // the last branch first.
  while (static_cast<std::int32_t>(out.size()) < n) {
    const ParInfo* par = store_.getParPointers(p);
    const std::int32_t length = GetParLength(par);
    const std::int32_t wanted = n - static_cast<std::int32_t>(out.size());
    if (offset < length) {
      const std::int32_t take = std::min(length - offset, wanted);
      out.append(par->text + offset, static_cast<std::size_t>(take));
      offset += take;
    } else if (offset == length) {
      out += '\r';
      ++offset;
    } else {
      out += '\n';
      ++p;
      offset = 0;
    }
  }
  return out;
}

TLexmFontStyles TLexmNavigator::GetStyle() {
  if (!store_.StaticFormat) return 0;
  const LineInfo line = GetNavLines().GetItem(GetParLine());
  TLexmFontStyles style = line.startStyle;
  // Codes before the navigator are toggled; one standing right at it is not yet counted. Inside
  // the break, the scan ends with the text.
  const std::int32_t end = std::min(parOffset_, GetParLength(par_));
  for (std::int32_t i = line.start; i < end; ++i) {
    style = XORStyleCode(style, static_cast<unsigned char>(par_->text[i]));
  }
  return style;
}

// Steps back over separators, then over the word before them, onto the separator in front of it.
// From the end of "ab cd" this stops on the blank at 2 and then moves to 3.
void TLexmNavigator::ToPreviousWord(const TLexmCharSet& separators) {
  if (pos_ == 0) return;
  auto sep = [&] { return separators[GetText()]; };
  SetPos(pos_ - 1);
  while (pos_ > 0 && sep()) SetPos(pos_ - 1);
  while (pos_ > 0 && !sep()) SetPos(pos_ - 1);
  // The loop above also stops at position 0, where the character may belong to the word itself;
  // only a separator is stepped over.
  if (sep()) SetPos(pos_ + 1);
}

void TLexmNavigator::ToNextWord(const TLexmCharSet& separators) {
  const std::int32_t end = store_.CharCount;
  auto atBreak = [&] { return pos_ < end && GetText() == '\r'; };
  // From a break, the move ends right at the next paragraph's start, leaving its leading blanks
  // alone. From inside a word, trailing separators are skipped as well, including breaks if '\r'
  // and '\n' are in the set.
  if (atBreak()) {
    SetPos(pos_ + 2);
    return;
  }
  const std::int32_t from = pos_;
  while (pos_ < end && !atBreak() && !separators[GetText()]) SetPos(pos_ + 1);
  if (pos_ == from && atBreak()) SetPos(pos_ + 2);
  while (pos_ < end && separators[GetText()]) SetPos(pos_ + 1);
}

void TLexmNavigator::ToEndOfWord(const TLexmCharSet& separators) {
  GetPar();
  const std::int32_t length = GetParLength(par_);
  std::int32_t offset = parOffset_;
  while (offset < length && !separators[static_cast<unsigned char>(par_->text[offset])]) ++offset;
  SetPos(par_->absOffset + std::max(offset, parOffset_));
}

// Backs off the paragraph end and any separators before looking for the start, so it reaches a
// word across several blanks: from the end of "ab  " it goes to 0. It does not leave the
// paragraph.
void TLexmNavigator::ToStartOfWord(const TLexmCharSet& separators) {
  GetPar();
  const std::int32_t length = GetParLength(par_);
  std::int32_t offset = std::min(parOffset_, length);
  // Reads the buffer directly, so the offset must be below length; the first loop tests for the
  // end before calling it.
  auto sepAt = [&](std::int32_t o) { return separators[static_cast<unsigned char>(par_->text[o])]; };
  while (offset > 0 && (offset == length || sepAt(offset))) --offset;
  while (offset > 0 && !sepAt(offset - 1)) --offset;
  setParOffset(offset);
}
