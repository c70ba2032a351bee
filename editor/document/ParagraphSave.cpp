// Saving the paragraph store as 8-bit text with the chosen break. The bytes are written as
// they are: style codes stay in the file unless redundant pairs are removed.

#include <string>
#include <string_view>

#include "editor/document/ParAccessors.h"
#include "editor/document/ParagraphsList.h"
#include "editor/document/StyleCodes.h"
#include "platform/rtl/time/Clock.h"

namespace {

std::string_view BreakBytes(TParBreakStyle style) {
  switch (style) {
    case psbCRLF: return "\r\n";
    case psbLFCR: return "\n\r";
    case psbCR: return "\r";
    case psbLF: break;
  }
  return "\n";
}

// Drops pairs of equal toggles that stand in one run of style codes: they cancel out.
// The codes between the two stay.
void RemoveCodePairs(std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsStyleCode(c)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < text.size() && IsStyleCode(static_cast<unsigned char>(text[j])) && text[j] != text[i]) ++j;
    if (j < text.size() && text[j] == text[i]) {
      text.erase(j, 1);
      text.erase(i, 1);
    } else {
      ++i;
    }
  }
}

constexpr std::size_t kWriteChunk = 1 << 16;

}  // namespace

void TParagraphsList::SaveToStream(TStream& stream, bool removeCodePairs, bool discardTrailingBlanks,
                                   TParBreakStyle breakStyle, const TNotifyEvent& progress,
                                   std::uint32_t progressIntervalMs) {
  const std::string_view lineBreak = BreakBytes(breakStyle);
  const bool dropPairs = removeCodePairs && StaticFormat;
  std::string pending;
  std::string copy;
  auto flush = [&] {
    stream.WriteBuffer(pending.data(), static_cast<std::int32_t>(pending.size()));
    pending.clear();
  };
  DWORD lastReport = GetTickCount();
  for (std::int32_t i = 0; i < Count(); ++i) {
    const ParInfo* par = Rec(i);
    std::string_view text(par->text ? par->text : "", static_cast<std::size_t>(GetParLength(par)));
    if (dropPairs) {
      copy.assign(text);
      RemoveCodePairs(copy);
      text = copy;
    }
    if (discardTrailingBlanks) {
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    }
    pending += text;
    if (i + 1 < Count()) pending += lineBreak;
    if (pending.size() >= kWriteChunk) flush();
    if (progress && GetTickCount() - lastReport > progressIntervalMs) {
      flush();
      progress(this);
      lastReport = GetTickCount();
    }
  }
  flush();
  if (progress) progress(this);
}
