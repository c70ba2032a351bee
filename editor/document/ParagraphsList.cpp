/*
 * Keeps the document's paragraph records in blocks, along with what is cached about them: shifts
 * each block still owes its records, flags for blocks known to be parsed, and the load buffers
 * that several paragraphs' texts can share. An edit widens one modified range and shifts the
 * records after it, later blocks only by a note of the amount. Owed shifts must be settled before
 * records change block or count, or a record would gain or lose an amount meant for others. A load
 * buffer is freed or handed over only once no paragraph outside the replaced ones has its text
 * there.
 */
#include "editor/document/ParagraphsList.h"

#include <algorithm>
#include <functional>

#include "editor/document/LinesList.h"
#include "editor/document/ParAccessors.h"

namespace {
constexpr std::int16_t kParItemsPerBlock = TDynArray2::kBlockSize / sizeof(ParInfo);
}

TParagraphsList::TParagraphsList() : TDynArray2(sizeof(ParInfo), sizeof(ParInfo), kParItemsPerBlock) {}

TParagraphsList::~TParagraphsList() { CleanUp(); }

// Merges one edit into the modified range, so several edits add up to a single span from the
// smallest start to the largest last paragraph.
void TParagraphsList::ExtendMods(std::int32_t firstPar, std::int32_t lineWithin, std::int32_t lastPar,
                                 std::int32_t changedFrom) {
  // A last paragraph below the first means the range is empty. It then starts just past the end of
  // the document, so the minimums below take this edit's values. The store must hold at least one
  // paragraph here, as the last record is read.
  if (ModLastPar < ModFirstPar) {
    ModFirstPar = Count();
    const ParInfo* last = Rec(Count() - 1);
    ModFirstLine = last->firstLine + GetLineCount(last);
    ModFirstPos = INT32_MAX;
    ModKeptTail = INT32_MAX;
    NextEditBatch();
    LinesPatched = true;
  }
  // Only a replacement (which passes INT32_MAX) knows where its change ends, and says so; the
  // lines follow only replacements.
  if (changedFrom != INT32_MAX) {
    ModKeptTail = 0;
    LinesPatched = false;
  }
  // The caller gave no offset, so it is worked out from the paragraph's line table. A line index
  // outside the table is clamped to the first or last line.
  if (changedFrom == kFromLineStart) {
    ParInfo* par = Rec(firstPar);
    TLinesList lines;
    lines.SetPar(par);
    changedFrom = par->absOffset + lines.GetItem(std::clamp(lineWithin, 0, lines.GetCount() - 1)).start;
  }
  ModFirstPos = std::min(ModFirstPos, changedFrom);
  if (ModFirstPar >= firstPar) {
    ModFirstPar = firstPar;
    // A collapsed block's first paragraph shows only its first line: its other lines stand there.
    const std::int32_t shownLine = std::min(lineWithin, std::max(ShownLineCount(firstPar) - 1, 0));
    ModFirstLine = std::min(ModFirstLine, getParPointers(firstPar)->firstLine + shownLine);
  }
  ModLastPar = std::max(ModLastPar, lastPar);
  // Parsing has to resume at the edited paragraph: with 40 parsed up to and an edit in 12, this
  // falls back to 11.
  if (ParsedUpTo >= firstPar) ParsedUpTo = firstPar - 1;
}

namespace {

// The text of the paragraph nearest to from, going by step (1 or -1) from it, that does not own
// its text; nil when there is none. Paragraphs lie in their buffers in order, and edits give
// the paragraphs they make buffers of their own: a text of the same buffer follows (or
// precedes) as the next one not owning its text.
const char* NearestSharedText(const TParagraphsList& store, std::int32_t from, std::int32_t step) {
  // A start of -1 or Count() is allowed and finds nothing, so callers can pass the neighbour of
  // the first or last paragraph unchecked.
  for (std::int32_t q = from; q >= 0 && q < store.Count(); q += step) {
    const ParInfo* next = store.getParPointers(q);
    if (!(next->state & lxpOwnTextBuffer)) return next->text;
  }
  return nullptr;
}

// Whether that text lies in [text, end).
bool NearestTextWithin(const TParagraphsList& store, std::int32_t from, std::int32_t step, const char* text,
                       const char* end) {
  // The texts may lie in different buffers, where the built-in pointer comparison gives no
  // dependable order; std::less does.
  const std::less<const char*> before;
  const char* nearest = NearestSharedText(store, from, step);
  return nearest != nullptr && !before(nearest, text) && before(nearest, end);
}

bool LaterTextWithin(const TParagraphsList& store, std::int32_t from, const char* text, const char* end) {
  return NearestTextWithin(store, from, 1, text, end);
}

bool EarlierTextWithin(const TParagraphsList& store, std::int32_t from, const char* text, const char* end) {
  return NearestTextWithin(store, from, -1, text, end);
}

// Measured by the buffer's capacity, not its text length, with the end excluded.
bool Holds(const OwnedParText& buffer, const char* text) {
  const std::less<const char*> before;
  return !before(text, buffer.get()) && before(text, buffer.get() + ParTextCapacity(buffer.get()));
}

}  // namespace

// Makes the paragraph the owner of the load buffer its text begins, if no later paragraph still
// uses that buffer. The text must be at the very start, so no earlier paragraph can lie in it.
// Paragraphs up to lastReplaced don't count as users: for parNb 3 and lastReplaced 5 the search
// starts at 6.
bool TParagraphsList::AdoptLoadBuffer(std::int32_t parNb, std::int32_t lastReplaced) {
  ParInfo* par = Rec(parNb);
  if ((par->state & lxpOwnTextBuffer) || par->text == nullptr) return false;
  const auto buffer = std::find_if(LoadBuffers.begin(), LoadBuffers.end(),
                                   [par](const OwnedParText& b) { return b.get() == par->text; });
  if (buffer == LoadBuffers.end()) return false;
  if (LaterTextWithin(*this, std::max(parNb, lastReplaced) + 1, par->text, par->text + ParTextCapacity(par->text))) {
    return false;
  }
  // The pointer is released before its entry is erased, otherwise erasing would free the text. The
  // flag then records the new owner.
  par->text = buffer->release();
  LoadBuffers.erase(buffer);
  par->state |= lxpOwnTextBuffer;
  return true;
}

// Counts the bytes from the paragraph's text to the next shared text in the same buffer, or to the
// buffer's end. With a capacity of 100, a text at 20 and the next at 50, that is 30; with no next
// one it is 80. The paragraph's present text is included, and 0 means it isn't in a load buffer.
std::int32_t TParagraphsList::RoomInLoadBuffer(std::int32_t parNb) const {
  const ParInfo* par = Rec(parNb);
  if ((par->state & lxpOwnTextBuffer) || par->text == nullptr) return 0;
  const std::span<const char> buffer = LoadBufferAround(par->text);
  if (buffer.empty()) return 0;
  const char* end = buffer.data() + buffer.size();
  const char* next = NearestSharedText(*this, parNb + 1, 1);
  const std::less<const char*> before;
  const bool nextThere = next != nullptr && before(par->text, next) && before(next, end);
  return static_cast<std::int32_t>((nextThere ? next : end) - par->text);
}

std::vector<OwnedParText>::iterator TParagraphsList::LoadBufferHolding(const char* text) {
  return std::find_if(LoadBuffers.begin(), LoadBuffers.end(), [text](const OwnedParText& b) { return Holds(b, text); });
}

// Looking at the nearest shared text on each side is enough because texts lie in their buffers in
// paragraph order.
bool TParagraphsList::TextWithinAround(const OwnedParText& buffer, std::int32_t lastBefore,
                                       std::int32_t firstAfter) const {
  const char* end = buffer.get() + ParTextCapacity(buffer.get());
  return LaterTextWithin(*this, firstAfter, buffer.get(), end) || EarlierTextWithin(*this, lastBefore, buffer.get(), end);
}

// Detaches the load buffer holding the last replaced paragraph's text, for reuse. The result is
// the start of the buffer, not that text, and belongs to the caller. It is null when the buffer is
// too small or a paragraph outside the replaced range still uses it; the store is then unchanged.
char* TParagraphsList::TakeLoadBufferOf(std::int32_t firstReplaced, std::int32_t lastReplaced, std::int32_t capacity) {
  const ParInfo* par = Rec(lastReplaced);
  if ((par->state & lxpOwnTextBuffer) || par->text == nullptr) return nullptr;
  const auto buffer = LoadBufferHolding(par->text);
  if (buffer == LoadBuffers.end() || ParTextCapacity(buffer->get()) < capacity ||
      TextWithinAround(*buffer, firstReplaced - 1, lastReplaced + 1)) {
    return nullptr;
  }
  char* text = buffer->release();
  LoadBuffers.erase(buffer);
  return text;
}

std::span<const char> TParagraphsList::LoadBufferAround(const char* text) const {
  for (const OwnedParText& b : LoadBuffers) {
    if (Holds(b, text)) return {b.get(), static_cast<std::size_t>(ParTextCapacity(b.get()))};
  }
  return {};
}

// The text may point anywhere in the buffer. Paragraphs strictly between lastBefore and firstAfter
// are not asked, so their texts must no longer be needed.
void TParagraphsList::ReleaseLoadBuffer(const char* text, std::int32_t lastBefore, std::int32_t firstAfter) {
  if (text == nullptr) return;
  const auto buffer = LoadBufferHolding(text);
  if (buffer != LoadBuffers.end() && !TextWithinAround(*buffer, lastBefore, firstAfter)) LoadBuffers.erase(buffer);
}

void TParagraphsList::MarkUnformatted() {
  for (std::int32_t i = 0; i < Count(); ++i) Rec(i)->state &= static_cast<std::uint8_t>(~lxpFormatted);
  // Whatever voids every paragraph's formatting voids the marks an edit vouched for too.
  NextEditBatch();
  LinesPatched = false;
  FirstUnformatted = 0;
  LastUnformatted = Count() - 1;
}

void TParagraphsList::CleanUp() {
  // Contents are freed while the records still count, since SetCount(0) puts them out of reach.
  for (std::int32_t i = 0; i < Count(); ++i) FreeParContents(Rec(i));
  CharCount = VisibleLineCount = LineCount = 0;
  SetCount(0);
  SetCapacity(4);
  LoadBuffers.clear();
  parsedBlocks_.clear();
  LastUnformatted = -1;
}

// Shifts from's own block at once and only notes the amount for later blocks, so an edit near the
// top needn't touch every record. With 100 records a block, 450 paragraphs and from 130, records
// 130 to 199 change now and blocks 2 to 4 owe the shift.
void TParagraphsList::UpdateOffsetsLines(std::int32_t from, std::int32_t offsetDelta, std::int32_t lineDelta) {
  if (from < 0) from = 0;
  if (from >= Count() || (offsetDelta == 0 && lineDelta == 0)) return;
  // Shifts add up in any order: from's block is shifted now, whatever it still lacks.
  const std::int32_t perBlock = ItemsPerBlock();
  const std::int32_t blockEnd = std::min(Count(), (from / perBlock + 1) * perBlock);
  std::uint8_t* p = RecordAt(from);
  for (std::int32_t i = from; i < blockEnd; ++i, p += Stride()) {
    auto* par = reinterpret_cast<ParInfo*>(p);
    par->absOffset += offsetDelta;
    par->firstLine += lineDelta;
  }
  const auto lastBlock = static_cast<std::size_t>((Count() - 1) / perBlock);
  if (shifts_.size() <= lastBlock) shifts_.resize(lastBlock + 1);
  for (auto b = static_cast<std::size_t>(from / perBlock) + 1; b <= lastBlock; ++b) {
    shifts_[b].offset += offsetDelta;
    shifts_[b].line += lineDelta;
  }
}

// Can be const because the records only take on the values they already stood for. The debt is
// cleared as it is paid, so settling again adds nothing.
void TParagraphsList::SettleBlock(std::size_t b) const {
  const BlockShift shift = shifts_[b];
  shifts_[b] = {};
  const std::int32_t perBlock = ItemsPerBlock();
  const auto first = static_cast<std::int32_t>(b) * perBlock;
  const std::int32_t end = std::min(Count(), first + perBlock);
  std::uint8_t* p = Block(static_cast<std::int32_t>(b));
  for (std::int32_t i = first; i < end; ++i, p += Stride()) {
    auto* par = reinterpret_cast<ParInfo*>(p);
    par->absOffset += shift.offset;
    par->firstLine += shift.line;
  }
}

// Takes the half-open range [from, to). With 100 records a block, 150 to 201 settles blocks 1 and
// 2. Blocks beyond the end of the shift list owe nothing.
void TParagraphsList::SettleBlocks(std::int32_t from, std::int32_t to) const {
  if (to <= from) return;
  const auto last = std::min(shifts_.size(), static_cast<std::size_t>((to - 1) / ItemsPerBlock()) + 1);
  for (auto b = static_cast<std::size_t>(std::max(from, 0) / ItemsPerBlock()); b < last; ++b) {
    if (shifts_[b].offset != 0 || shifts_[b].line != 0) SettleBlock(b);
  }
}

void TParagraphsList::MoveRecords(std::int32_t to, std::int32_t from, std::int32_t n) {
  if (to == from || n <= 0) return;
  SettleBlocks(std::min(to, from), std::max(to, from) + n);
  // A block stays known parsed only when every record moved into it came from such blocks.
  const std::int32_t perBlock = ItemsPerBlock();
  // The flags are copied because a block can be both source and target, and its own flag may be
  // cleared before it is read as a source.
  const std::vector<bool> before = parsedBlocks_;
  auto wasParsed = [&](std::int32_t i) {
    const auto b = static_cast<std::size_t>(i / perBlock);
    return b < before.size() && before[b];
  };
  for (std::int32_t d = to / perBlock; d <= (to + n - 1) / perBlock; ++d) {
    if (!InParsedBlock(d * perBlock)) continue;
    // The source records that land in block d. Moving 80 records from 250 to 170 with 100 a block,
    // block 2 receives 280 to 329, so it stays parsed only if blocks 2 and 3 both were.
    const std::int32_t lo = std::max(to, d * perBlock) - to + from;
    const std::int32_t hi = std::min(to + n, (d + 1) * perBlock) - 1 - to + from;
    for (std::int32_t s = lo / perBlock; s <= hi / perBlock; ++s) {
      if (!wasParsed(s * perBlock)) parsedBlocks_[static_cast<std::size_t>(d)] = false;
    }
  }
  TDynArray2::MoveRecords(to, from, n);
}

// The block is settled first, as its owed shift would otherwise be added later to a record that
// never lacked it.
std::int32_t TParagraphsList::Add(const void* record) {
  SettleBlockOf(Count());
  NoteUnparsed(Count());
  return TDynArray2::Add(record);
}

void TParagraphsList::SetItem(std::int32_t i, const ParInfo& par) {
  *getParPointers(i) = par;
  NoteUnparsed(i);
}

void TParagraphsList::SetCount(std::int32_t n) {
  // Records that come or go take no shift with them, nor leave one behind.
  SettleBlocks(std::min(n, Count()), std::max(n, Count()) + 1);
  const std::int32_t perBlock = ItemsPerBlock();
  // Growing from 150 to 320 records, 100 a block, unmarks blocks 1 to 3, including the partly
  // filled one that gains records.
  for (std::int32_t b = Count() / perBlock; b <= (n - 1) / perBlock; ++b) NoteUnparsed(b * perBlock);
  TDynArray2::SetCount(n);
}

// Jumps by whole blocks, so the result can pass last: from 130 with blocks 1 and 2 parsed, 100 a
// block, it is 300 even if last is 250. It is capped at Count().
std::int32_t TParagraphsList::SkipParsedBlocks(std::int32_t p, std::int32_t last) const {
  while (p <= last && p < Count() && InParsedBlock(p)) p = (p / ItemsPerBlock() + 1) * ItemsPerBlock();
  return std::min(p, Count());
}

// The caller vouches for the whole block, not just for paragraph p.
void TParagraphsList::NoteBlockParsed(std::int32_t p) {
  const auto b = static_cast<std::size_t>(p / ItemsPerBlock());
  if (parsedBlocks_.size() <= b) parsedBlocks_.resize(b + 1);
  parsedBlocks_[b] = true;
}

void TParagraphsList::NoteUnparsed(std::int32_t p) {
  const auto b = static_cast<std::size_t>(p / ItemsPerBlock());
  if (b < parsedBlocks_.size()) parsedBlocks_[b] = false;
}

// Shifts of dropped blocks go too, or a block later allocated at the same index would start with
// an old debt.
void TParagraphsList::SetCapacity(std::int32_t n) {
  TDynArray2::SetCapacity(n);
  if (shifts_.size() > static_cast<std::size_t>(BlockCount())) shifts_.resize(static_cast<std::size_t>(BlockCount()));
}

// Marks the whole document as modified, unparsed and unformatted, counting one line per paragraph
// for now. With no paragraphs the last indices become -1, which makes both ranges empty.
void TParagraphsList::ResetAfterLoad() {
  ChangePending = false;
  ModFirstLine = 0;
  ModFirstPar = 0;
  ModLastPar = Count() - 1;
  VisibleLineDelta = 0;
  ParsedUpTo = -1;
  parsedBlocks_.clear();
  FirstUnformatted = 0;
  LastUnformatted = Count() - 1;
  LineCount = VisibleLineCount = Count();
}
