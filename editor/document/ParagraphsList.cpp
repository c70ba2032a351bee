#include "editor/document/ParagraphsList.h"

#include <algorithm>

#include "editor/document/LinesList.h"
#include "editor/document/ParAccessors.h"

namespace {
constexpr std::int16_t kParItemsPerBlock = TDynArray2::kBlockSize / sizeof(ParInfo);
}

TParagraphsList::TParagraphsList() : TDynArray2(sizeof(ParInfo), sizeof(ParInfo), kParItemsPerBlock) {}

TParagraphsList::~TParagraphsList() { CleanUp(); }

void TParagraphsList::ExtendMods(std::int32_t firstPar, std::int32_t lineWithin, std::int32_t lastPar,
                                 std::int32_t changedFrom) {
  if (ModLastPar < ModFirstPar) {
    ModFirstPar = Count();
    const ParInfo* last = Rec(Count() - 1);
    ModFirstLine = last->firstLine + GetLineCount(last);
    ModFirstPos = INT32_MAX;
    ModKeptTail = INT32_MAX;
  }
  // Only a replacement (which passes INT32_MAX) knows where its change ends, and says so.
  if (changedFrom != INT32_MAX) ModKeptTail = 0;
  if (changedFrom == kFromLineStart) {
    ParInfo* par = Rec(firstPar);
    TLinesList lines;
    lines.SetPar(par);
    changedFrom = par->absOffset + lines.GetItem(std::clamp(lineWithin, 0, lines.GetCount() - 1)).start;
  }
  ModFirstPos = std::min(ModFirstPos, changedFrom);
  if (ModFirstPar >= firstPar) {
    ModFirstPar = firstPar;
    ModFirstLine = std::min(ModFirstLine, getParPointers(firstPar)->firstLine + lineWithin);
  }
  ModLastPar = std::max(ModLastPar, lastPar);
  if (ParsedUpTo >= firstPar) ParsedUpTo = firstPar - 1;
  LinesPatched = false;
}

void TParagraphsList::MarkUnformatted() {
  for (std::int32_t i = 0; i < Count(); ++i) Rec(i)->state &= static_cast<std::uint8_t>(~lxpFormatted);
  FirstUnformatted = 0;
  LastUnformatted = Count() - 1;
}

void TParagraphsList::CleanUp() {
  for (std::int32_t i = 0; i < Count(); ++i) FreeParContents(Rec(i));
  CharCount = VisibleLineCount = LineCount = 0;
  SetCount(0);
  SetCapacity(4);
  LoadBuffers.clear();
  LastUnformatted = -1;
}

void TParagraphsList::UpdateOffsetsLines(std::int32_t from, std::int32_t offsetDelta, std::int32_t lineDelta) {
  if (from < 0) from = 0;
  // These run over the whole tail of the text after each edit: step with a pointer inside
  // each block and index only at block boundaries.
  std::int32_t i = from;
  while (i < Count()) {
    const std::int32_t blockEnd = std::min(Count(), (i / ItemsPerBlock() + 1) * ItemsPerBlock());
    std::uint8_t* p = RecordAt(i);
    for (; i < blockEnd; ++i, p += Stride()) {
      auto* par = reinterpret_cast<ParInfo*>(p);
      par->absOffset += offsetDelta;
      par->firstLine += lineDelta;
    }
  }
}

void TParagraphsList::ResetAfterLoad() {
  ChangePending = false;
  ModFirstLine = 0;
  ModFirstPar = 0;
  ModLastPar = Count() - 1;
  VisibleLineDelta = 0;
  ParsedUpTo = -1;
  FirstUnformatted = 0;
  LastUnformatted = Count() - 1;
  LineCount = VisibleLineCount = Count();
}
