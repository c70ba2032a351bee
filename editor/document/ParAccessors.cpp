/*
 * Reads and changes paragraph records that come in two forms: a compact one holding just length
 * and width, and one with a heap extension for lines, colours, attribute records and deeper block
 * levels. The lxpHasExtra bit tells them apart. Getters answer defaults for a compact paragraph,
 * and setters go through SetParExtras once a value no longer fits. Setters do not turn an extended
 * paragraph back into a compact one; FreeParContents does, when it empties the record. The text
 * has its own ownership bit, lxpOwnTextBuffer, which decides whether the buffer is freed here.
 */
#include "editor/document/ParAccessors.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/document/ParText.h"

namespace {

bool HasExtra(const ParInfo* par) { return (par->state & lxpHasExtra) != 0; }

bool IsNoColor(std::int32_t c) { return c == kNoColor || c == kNoColorAlt; }

}  // namespace

std::int32_t GetParLength(const ParInfo* par) { return HasExtra(par) ? par->extra->length : par->compact.length; }

// A paragraph that already has an extension keeps it even when the new length would fit the
// compact form.
void SetParLength(ParInfo* par, std::int32_t n) {
  if (n < kCompactLengthLimit && !HasExtra(par)) {
    par->compact.length = static_cast<std::uint16_t>(n);
    return;
  }
  // Has to be read before SetParExtras, which sets the very bit it tests.
  const bool wasCompact = !HasExtra(par);
  SetParExtras(par);
  par->extra->length = n;
  // The first line of a paragraph that outgrew the compact record is still the whole text.
  if (wasCompact) {
    // SetParExtras built this line from the old compact length, so its ends must follow the new
    // one. For a paragraph extended earlier, the lines are left as they are.
    par->extra->firstLine.stop = par->extra->firstLine.position = par->extra->firstLine.stretchFrom = n;
  }
}

// Gives the paragraph a private copy of its text; a second call does nothing. Empty text is marked
// as owned with a null pointer.
void MakeOwnTextBuffer(ParInfo* par) {
  if (par->state & lxpOwnTextBuffer) return;
  const std::int32_t length = GetParLength(par);
  char* own = nullptr;
  if (length > 0) {
    // The copy is made for an edit: room to grow spares the edit a second copy.
    own = NewParText(static_cast<std::int32_t>(std::min<std::int64_t>(SlackedParCapacity(length), INT32_MAX)));
    // One byte more than the length is copied, so the source must be readable there too.
    std::memcpy(own, par->text, static_cast<std::size_t>(length) + 1);
  }
  par->text = own;
  par->state |= lxpOwnTextBuffer;
}

// A borrowed buffer is merely let go. The start attribute's reference is dropped before the
// extension holding it is deleted, and state is cleared last because its bits steer both steps.
// blockState stays untouched.
void FreeParContents(ParInfo* par) {
  if (par->state & lxpOwnTextBuffer) FreeParText(par->text);
  par->text = nullptr;
  if (HasExtra(par)) {
    RemoveRef(par->extra->startAttrib);
    delete par->extra;
  }
  par->state = 0;
  par->compact.length = 0;
  par->compact.width = 0;
}

LineInfo CompactFirstLine(const ParInfo* par) {
  LineInfo line;
  const std::int32_t length = par->compact.length;
  line.stop = length;
  line.width = line.fullWidth = par->compact.width;
  line.position = length;
  // Stretching starts at the end of the text, so no blank of the line is widened.
  line.stretchFrom = length;
  return line;
}

// Moves a compact paragraph's values into a new extension without changing what the getters
// report. Existing extensions are left alone, so setters can call it freely.
void SetParExtras(ParInfo* par) {
  if (HasExtra(par)) return;
  auto* extra = new ParExtraInfo;
  extra->length = par->compact.length;
  extra->firstLine = CompactFirstLine(par);
  extra->startAttrib = DefaultDynInfo();
  // A compact paragraph's block edge stands for a difference of one level, which is now stored
  // explicitly.
  extra->startLevelDiff = (par->blockState & lxbStartBlock) ? 1 : 0;
  extra->endLevelDiff = (par->blockState & lxbEndBlock) ? 1 : 0;
  par->extra = extra;
  par->state |= lxpHasExtra;
}

std::int32_t GetLineCount(const ParInfo* par) {
  return HasExtra(par) ? 1 + static_cast<std::int32_t>(par->extra->furtherLines.size()) : 1;
}

LineInfo GetFirstLine(const ParInfo* par) { return HasExtra(par) ? par->extra->firstLine : CompactFirstLine(par); }

void SetFirstLine(ParInfo* par, const LineInfo& line) {
  // The line stays compact only if CompactFirstLine can rebuild it: whole text, no start style, no
  // stretched blanks, and a width that fits 16 bits. A width of 65535 stays; 65536 needs the
  // extension.
  if (!HasExtra(par) && line.stop == par->compact.length && line.width >= 0 && line.width <= 65535 &&
      line.fullWidth == line.width && line.stretchFrom >= par->compact.length && line.startStyle == 0) {
    par->compact.width = static_cast<std::uint16_t>(line.width);
    return;
  }
  SetParExtras(par);
  par->extra->firstLine = line;
}

TLexmFontStyles GetStartAttrib(const ParInfo* par) { return HasExtra(par) ? par->extra->firstLine.startStyle : 0; }

void SetStartAttrib(ParInfo* par, TLexmFontStyles style) {
  // A compact paragraph already reports style 0, so no extension is allocated for it.
  if (style == 0 && !HasExtra(par)) return;
  SetParExtras(par);
  par->extra->firstLine.startStyle = style;
}

std::int32_t lxsGetParForegnd(const ParInfo* par) { return HasExtra(par) ? par->extra->foreground : kNoColor; }
std::int32_t lxsGetParBackgnd(const ParInfo* par) { return HasExtra(par) ? par->extra->background : kNoColor; }

void lxsSetParForegnd(ParInfo* par, std::int32_t color) {
  // Clearing a colour that was never set costs no extension. After kNoColorAlt, such a paragraph
  // still reads back kNoColor.
  if (!HasExtra(par) && IsNoColor(color)) return;
  SetParExtras(par);
  par->extra->foreground = color;
}

void lxsSetParBackgnd(ParInfo* par, std::int32_t color) {
  if (!HasExtra(par) && IsNoColor(color)) return;
  SetParExtras(par);
  par->extra->background = color;
}

std::int32_t GetDynCount(const ParInfo* par) {
  return HasExtra(par) ? static_cast<std::int32_t>(par->extra->dyns.size()) : 0;
}

// Negative counts are taken as 0, and emptying a compact paragraph allocates nothing.
void SetDynCount(ParInfo* par, std::int32_t n) {
  if (n > 0) SetParExtras(par);
  if (HasExtra(par)) par->extra->dyns.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
}

TDynInfoArray* GetDynArray(ParInfo* par) { return HasExtra(par) ? &par->extra->dyns : nullptr; }

void SetParDyns(ParInfo* par, TDynInfoArray array) {
  if (!HasExtra(par) && array.empty()) return;
  SetParExtras(par);
  par->extra->dyns = std::move(array);
}

// Compact paragraphs share the DefaultDynInfo() record, so a change made through this pointer is
// not confined to one of them.
DynInfoRec* GetStartDynAttrib(const ParInfo* par) {
  return HasExtra(par) ? par->extra->startAttrib : DefaultDynInfo();
}

void SetStartDynAttrib(ParInfo* par, DynInfoRec* rec, bool copy) {
  if (HasExtra(par)) {
    RemoveRef(par->extra->startAttrib);
    par->extra->startAttrib = DefaultDynInfo();
  }
  // Null, the default record and records without attributes of their own all leave the paragraph
  // on the default set above.
  if (rec == nullptr || rec == DefaultDynInfo() || !(rec->style & kDynOwnsAttributes)) return;
  SetParExtras(par);
  if (copy) {
    par->extra->startAttrib = NewSharedDynInfo(*rec, 1);
  } else {
    // Here offset is no text position: it is raised by one for the paragraph that now shares the
    // record.
    ++rec->offset;
    par->extra->startAttrib = rec;
  }
}

std::int32_t ParBlockLevel(const ParInfo* par) { return par->blockState & lxbLevelMask; }

// Level 1 lives in blockState, levels 2 to 33 in the 32 bits of the extension; any other level
// counts as not collapsed.
bool lxsGetParCollapsed(const ParInfo* par, std::int32_t level) {
  if (level == 1) return (par->blockState & lxbCollapsed) != 0;
  if (level < 2 || level > 33 || !HasExtra(par)) return false;
  return (par->extra->collapsedBits >> (level - 2)) & 1u;
}

namespace {

std::int32_t LevelBeside(const ParInfo* par, std::uint8_t flag, std::uint8_t diff) {
  const std::int32_t level = ParBlockLevel(par);
  if (!(par->blockState & flag)) return level;
  // The level on the far side of the edge: at level 3 with a difference of 2 it is 1. From level 1
  // it is 0 whatever the difference.
  return level == 1 ? 0 : level - diff;
}

// An edge exists when the level beyond it is lower than the paragraph's own, so the block level
// must be set first. At block level 3, level 2 needs just the flag, while level 1 also needs a
// stored difference of 2.
void SetBlockEdge(ParInfo* par, std::int32_t level, std::uint8_t flag, std::uint8_t ParExtraInfo::*diff) {
  const std::int32_t blockLevel = ParBlockLevel(par);
  const bool edge = level < blockLevel;
  // Without an extension an edge spans one level; deeper ones need the stored difference.
  if (edge && blockLevel - level != 1) SetParExtras(par);
  if (edge) {
    par->blockState |= flag;
  } else {
    par->blockState &= static_cast<std::uint8_t>(~flag);
  }
  if (HasExtra(par)) par->extra->*diff = edge ? static_cast<std::uint8_t>(blockLevel - level) : 0;
}

}  // namespace

std::int32_t lxsGetParBlockStartLevel(const ParInfo* par) {
  return LevelBeside(par, lxbStartBlock, HasExtra(par) ? par->extra->startLevelDiff : 1);
}

std::int32_t lxsGetParBlockEndLevel(const ParInfo* par) {
  return LevelBeside(par, lxbEndBlock, HasExtra(par) ? par->extra->endLevelDiff : 1);
}

void SetParCollapsed(ParInfo* par, std::int32_t level, bool on) {
  if (level == 1) {
    if (on) {
      par->blockState |= lxbCollapsed;
    } else {
      par->blockState &= static_cast<std::uint8_t>(~lxbCollapsed);
    }
    return;
  }
  if (level < 1) return;
  SetParExtras(par);
  if (level > 33) return;
  // Level 2 maps to bit 0 and level 33 to bit 31; the checks above keep the shift within the word.
  const std::uint32_t bit = 1u << (level - 2);
  par->extra->collapsedBits = on ? (par->extra->collapsedBits | bit) : (par->extra->collapsedBits & ~bit);
}

void SetParStartBlock(ParInfo* par, std::int32_t level) {
  SetBlockEdge(par, level, lxbStartBlock, &ParExtraInfo::startLevelDiff);
}

void SetParEndBlock(ParInfo* par, std::int32_t level) {
  SetBlockEdge(par, level, lxbEndBlock, &ParExtraInfo::endLevelDiff);
}

// Tests the given level and each one around it down to 1, so a collapsed outer level is enough. A
// level below 1 gives false.
bool IsParCollapsedAtOrBelow(const ParInfo* par, std::int32_t level) {
  for (std::int32_t l = level; l >= 1; --l) {
    if (lxsGetParCollapsed(par, l)) return true;
  }
  return false;
}
