#include "editor/highlight/RangeKeys.h"

#include <algorithm>
#include <cstring>

#include "editor/document/ParAccessors.h"
#include "editor/highlight/ParAttributes.h"

namespace {

constexpr std::int16_t kPairEntryBase = -32768;

bool IsSeparator(const TLexmHighlightContext& ctx, char c) {
  return ctx.separators.test(static_cast<unsigned char>(c));
}

}  // namespace

void PrepareStartStopKeys(TLexmHighlightContext& ctx) {
  if (ctx.pairs.Prepared()) return;
  for (std::int32_t i = 0; i < ctx.pairs.Count(); ++i) {
    StartStopInfo& pair = ctx.pairs.Item(i);
    const bool whole = pair.info.options & woWholeWordsOnly;
    auto needs = [&](const std::string& key, bool first) {
      return whole && !key.empty() && !IsSeparator(ctx, first ? key.front() : key.back());
    };
    pair.separatorBeforeStart = needs(pair.startKey, true);
    pair.separatorAfterStart = needs(pair.startKey, false);
    pair.separatorBeforeStop = needs(pair.stopKey, true);
    pair.separatorAfterStop = needs(pair.stopKey, false);
  }
  ctx.pairs.SetPrepared();
}

RangeKeys::RangeKeys(TLexmHighlightContext& ctx, std::int32_t parNb)
    : ctx_(ctx), parNb_(parNb), par_(ctx.store.getParPointers(parNb)), text_(par_->text),
      length_(GetParLength(par_)) {}

bool RangeKeys::IsSeparatorAt(std::int32_t pos) const { return IsSeparator(ctx_, text_[pos]); }

void RangeKeys::FoldWindow(std::int32_t from, std::int32_t to) {
  foldedFrom_ = from;
  folded_.assign(text_ + from, static_cast<std::size_t>(std::max(0, to - from)));
  lxFoldText(folded_, ctx_.upperCaseType);
}

bool RangeKeys::MatchesAt(const std::string& key, bool matchCase, std::int32_t pos) const {
  const auto n = static_cast<std::int32_t>(key.size());
  if (n == 0 || pos < 0 || pos + n > length_) return false;
  if (matchCase) return std::memcmp(text_ + pos, key.data(), key.size()) == 0;
  const std::int32_t rel = pos - foldedFrom_;
  if (rel < 0 || rel + n > static_cast<std::int32_t>(folded_.size())) return false;
  return std::memcmp(folded_.data() + rel, key.data(), key.size()) == 0;
}

// Inside a range of a pair only its stop key counts; keywords and the highlighter's own
// ranges may hold starts, unless they are already at the deepest level.
bool RangeKeys::MayStartWithin(const DynInfoRec& rec) const {
  const std::int32_t level = DynToLevel(rec);
  return level < 0 || (level < kMaxNestingLevel && rec.keys[level] >= -1);
}

std::int32_t RangeKeys::PastParsedRecordsAt(std::int32_t offset) const {
  std::int32_t end = RecordsBefore(par_, offset);
  while (end < RecordCount(par_) && RecordAt(par_, end).offset == offset && !IsUserAttribute(RecordAt(par_, end))) ++end;
  return end;
}

bool RangeKeys::FindStart(std::int32_t at, std::int32_t& scanEnd) {
  if (DynToLevel(AttributeAfter(par_, RecordsThrough(par_, at))) >= kMaxNestingLevel) return false;
  const std::int32_t pairCount = ctx_.pairs.Count();
  if (!ctx_.applyStartStopKeys || pairCount == 0) return AskHighlighter(&TLexmHighlighter::FindStart, at, scanEnd);

  const std::int32_t longest = ctx_.pairs.LongestStart();
  const std::int32_t back = std::min(at, longest + 1);
  const std::int32_t windowStart = at - back;
  const std::int32_t windowEnd = std::min(length_, scanEnd + longest + 1);
  FoldWindow(windowStart, windowEnd);
  std::int32_t index = RecordsThrough(par_, windowStart);
  const std::int32_t count = RecordCount(par_);
  for (std::int32_t pos = windowStart; pos < scanEnd; ++pos) {
    while (index < count && RecordAt(par_, index).offset <= pos) ++index;
    if (!MayStartWithin(AttributeAfter(par_, index))) {
      if (index >= count) break;
      pos = RecordAt(par_, index).offset - 1;  // nothing can start before the next record
      continue;
    }
    for (std::int32_t k = 0; k < pairCount; ++k) {
      const StartStopInfo& pair = ctx_.pairs.Item(k);
      const std::int32_t f = pair.startLength;
      if (f == 0 || pos + f + (pair.separatorAfterStart ? 1 : 0) <= at || pos + f > windowEnd) continue;
      if (!MatchesAt(pair.startFolded, pair.info.options & woMatchCase, pos)) continue;
      if (pair.separatorBeforeStart && pos > 0 && !IsSeparatorAt(pos - 1)) continue;
      if (pair.separatorAfterStart && pos + f < length_ && !IsSeparatorAt(pos + f)) continue;

      // The range opens here.
      std::int32_t through = RecordsThrough(par_, pos);
      DynInfoRec around = AttributeAfter(par_, through);
      if (through > 0 && IsNestingRecord(RecordAt(par_, through - 1))) RecordAt(par_, through - 1).stopLength = 0;
      // What an earlier parse left right after the key goes too: the range opened here decides
      // what stands there, as parsing on from the key finds.
      EraseRecords(par_, through, PastParsedRecordsAt(pos + f));
      DynInfoRec rec = around;
      rec.offset = pos;
      rec.style = static_cast<std::uint8_t>(pair.info.style | kDynOwnsAttributes | kDynNesting);
      rec.level = static_cast<std::int8_t>(DynToLevel(around) + 1);
      rec.collapseLevel = 0;
      rec.collapseState = 0;
      rec.keys[rec.level] = static_cast<std::int16_t>(kPairEntryBase + k);
      rec.cursor = pair.info.cursor;
      rec.background = pair.info.background;
      rec.foreground = pair.info.foreground;
      rec.context = pair.info.context;
      rec.startLength = static_cast<std::int16_t>(f + (pair.separatorAfterStart ? 1 : 0));
      rec.stopLength = pair.stopLength;
      const bool replaces = through > 0 && RecordAt(par_, through - 1).offset == pos;
      if (replaces) {
        RecordAt(par_, through - 1) = rec;
      } else {
        InsertRecord(par_, through, rec);
      }
      scanEnd = pos + f;
      return true;
    }
  }
  return AskHighlighter(&TLexmHighlighter::FindStart, at, scanEnd);
}

bool RangeKeys::AskHighlighter(Hook hook, std::int32_t at, std::int32_t& scanEnd) {
  if (!ctx_.highlighter) return false;
  TLexmNavigator nav(ctx_.store);
  TLexmNavigator stop(ctx_.store);
  PlaceAt(nav, parNb_, at);
  PlaceAt(stop, parNb_, scanEnd);
  const bool found = (ctx_.highlighter->*hook)(nav, stop, ctx_.pairs.Count());
  if (found) scanEnd = stop.GetPos() - par_->absOffset;
  return found;
}

// The record in this paragraph that opened the range in force, or -1 when it opened in an
// earlier paragraph.
std::int32_t RangeKeys::OpeningRecord(std::int32_t passed, const DynInfoRec& range) const {
  for (std::int32_t i = passed - 1; i >= 0; --i) {
    const DynInfoRec& rec = RecordAt(par_, i);
    if (DynToLevel(rec) == range.level && rec.keys[range.level] == range.keys[range.level] && rec.startLength > 0) {
      return i;
    }
    if (DynToLevel(rec) < range.level) return -1;
  }
  return -1;
}

// The nearest attribute before the range whose level is below the range's: what the range
// interrupted.
DynInfoRec RangeKeys::AttributeAroundRange(std::int32_t passed, std::int32_t level) {
  std::int32_t i = passed;
  for (std::int32_t p = parNb_; p >= 0; --p) {
    ParInfo* par = ctx_.store.getParPointers(p);
    if (p != parNb_) i = RecordCount(par);
    while (--i >= 0) {
      if (DynToLevel(RecordAt(par, i)) < level) return RecordAt(par, i);
    }
    if (DynToLevel(*GetStartDynAttrib(par)) < level) return *GetStartDynAttrib(par);
  }
  return *DefaultDynInfo();
}

bool RangeKeys::FindStop(std::int32_t at, std::int32_t& scanEnd) {
  const std::int32_t passed = RecordsThrough(par_, at);
  const DynInfoRec range = AttributeAfter(par_, passed);
  if (!IsNestingRecord(range) || range.level >= kDynKeyDepth) return false;
  const std::int32_t entry = range.keys[range.level];
  const std::int32_t k = entry - kPairEntryBase;
  if (entry > 0 || k >= ctx_.pairs.Count()) return AskHighlighter(&TLexmHighlighter::FindStop, at, scanEnd);
  const StartStopInfo& pair = ctx_.pairs.Item(k);
  const std::int32_t stopLength = pair.stopLength;
  const std::int32_t opening = OpeningRecord(passed, range);

  std::int32_t found = -1;
  if (stopLength > 0) {
    std::int32_t first = std::max(0, at - stopLength);
    if (opening >= 0) {
      // The stop never overlaps the start key, also when the parse resumes just past it: "/*/"
      // opens a comment that its own "*/" does not close.
      const DynInfoRec& open = RecordAt(par_, opening);
      first = std::max(first, open.offset + open.startLength);
    }
    // A stop key may start where the scan ends: an edit that parted it from the start key it
    // overlapped leaves it right after the text parsed again.
    const std::int32_t last = std::min(scanEnd, length_ - stopLength);
    const bool matchCase = pair.info.options & woMatchCase;
    if (!matchCase) FoldWindow(first, std::min(length_, last + stopLength));
    for (std::int32_t pos = first; pos <= last; ++pos) {
      if (!MatchesAt(pair.stopFolded, matchCase, pos)) continue;
      if (pair.separatorBeforeStop && pos > 0 && !IsSeparatorAt(pos - 1)) continue;
      if (pair.separatorAfterStop && pos + stopLength < length_ && !IsSeparatorAt(pos + stopLength)) continue;
      found = pos;
      break;
    }
  }
  if (found < 0 && !((pair.rangeOptions & ssoParStop) && scanEnd >= length_)) return false;

  std::int32_t stopAt = length_;
  if (found >= 0) {
    stopAt = found + stopLength;
    EraseRecords(par_, RecordsThrough(par_, found), RecordsBefore(par_, stopAt));
  }
  if (opening >= 0) {
    RecordAt(par_, opening).stopLength = static_cast<std::int16_t>(stopLength + (pair.separatorBeforeStop ? 1 : 0));
  }
  DynInfoRec closing;
  std::int32_t chained = -1;
  for (std::int32_t j = k + 1; j < ctx_.pairs.Count(); ++j) {
    if (ctx_.pairs.Item(j).earlierPair == k) {
      chained = j;
      break;
    }
  }
  if (chained >= 0) {
    const StartStopInfo& next = ctx_.pairs.Item(chained);
    closing = range;
    closing.style = static_cast<std::uint8_t>(next.info.style | kDynOwnsAttributes | kDynNesting);
    closing.cursor = next.info.cursor;
    closing.background = next.info.background;
    closing.foreground = next.info.foreground;
    closing.keys[range.level] = static_cast<std::int16_t>(kPairEntryBase + chained);
    closing.collapseLevel = 0;
    closing.collapseState = 0;
    closing.stopLength = next.stopLength;
  } else {
    closing = AttributeAroundRange(opening >= 0 ? opening : RecordsThrough(par_, found >= 0 ? found : at),
                                   range.level);
  }
  closing.startLength = 0;
  closing.offset = stopAt;
  // A stop key reaching past the text parsed again may close where an earlier parse left records:
  // they go, as those right after a start key do; parsing goes on past the key and finds again
  // what starts there.
  const std::int32_t here = RecordsBefore(par_, stopAt);
  EraseRecords(par_, here, PastParsedRecordsAt(stopAt));
  InsertRecord(par_, here, closing);
  scanEnd = stopAt;
  return true;
}
