/*
 * Finds the listed keywords in a range of text and turns the occurrences into nested attribute
 * records. ApplyKeywordsListP lets the highlighter run first, then hands each paragraph's part of
 * the range to KeywordPass. That copies a window of text around the part, blots out what keywords
 * may not take, searches the copy keyword by keyword, and only then writes the records, so the
 * search does not depend on records that change meanwhile. The raw and the folded copy share their
 * offsets and are rebuilt for each paragraph searched.
 */
#include "editor/highlight/KeywordPass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/document/DynStyle.h"
#include "editor/document/ParAccessors.h"
#include "editor/highlight/ParAttributes.h"

namespace {

constexpr char kMasked = 5;  // stands for text that no keyword may take
constexpr std::size_t kBatch = 16;

// A keyword's own record has a context other than 0, so a second pass over the same text finds it
// masked and does not mark it twice.
bool MayHoldKeywords(const DynInfoRec& rec) { return !(rec.style & kDynOwnsAttributes) || rec.context == 0; }

struct Occurrence {
  std::int32_t keyword;
  std::int32_t offset;
  std::int32_t length;
};

class KeywordPass {
 public:
  KeywordPass(TLexmHighlightContext& ctx, TLexmNavigator& startNav, TLexmNavigator& stopNav)
      : ctx_(ctx), startNav_(startNav), stopNav_(stopNav) {}

  void Paragraph(std::int32_t p, std::int32_t from, std::int32_t to) {
    ParInfo* par = ctx_.store.getParPointers(p);
    const std::int32_t length = GetParLength(par);
    const std::int32_t longest = ctx_.keywords.LongestKeyword();
    // One character more than the longest keyword, so that a match ending at from still has its
    // left neighbour in the window for the whole-word test. With from 20 and a longest keyword of
    // 5 the window starts at 14, the earliest match at 15.
    const std::int32_t windowStart = std::max(0, from - longest - 1);
    const std::int32_t windowEnd = std::min(length, to + longest);
    const std::int32_t firstRecord = RecordsThrough(par, windowStart);
    if (!MayHoldKeywords(AttributeAfter(par, RecordsThrough(par, from))) &&
        RecordsThrough(par, to) <= RecordsThrough(par, from)) {
      return;
    }
    raw_.assign(par->text + windowStart, static_cast<std::size_t>(std::max(0, windowEnd - windowStart)));
    MaskForbidden(par, windowStart, firstRecord);
    // Folded after masking: the mask character folds to itself.
    folded_ = ctx_.keywords.AllMatchCase() ? std::string() : lxFolded(raw_, ctx_.upperCaseType);

    std::vector<Occurrence> found;
    const auto& entries = ctx_.keywords.getKeyList();
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(entries.size()); ++k) {
      const TKeyInfoLen& entry = entries[static_cast<std::size_t>(k)];
      // Keywords of context 0 are never marked.
      if (entry.info.context == 0 || entry.length == 0) continue;
      const bool matchCase = entry.info.options & woMatchCase;
      const std::string& hay = matchCase ? raw_ : folded_;
      // Matches that only touch the range count too: with from 20, to 30 and length 5, they start
      // anywhere from 15 to 30.
      const std::int32_t lo = std::max(windowStart, from - entry.length) - windowStart;
      const std::int32_t hi = std::min(windowEnd, to + entry.length) - windowStart;
      for (std::size_t at = hay.find(entry.folded, static_cast<std::size_t>(lo));
           at != std::string::npos && static_cast<std::int32_t>(at) + entry.length <= hi;
           at = hay.find(entry.folded, at)) {
        const auto pos = static_cast<std::int32_t>(at);
        if ((entry.info.options & woWholeWordsOnly) && !StandsAlone(pos, entry.length)) {
          ++at;
          continue;
        }
        found.push_back({k, windowStart + pos, entry.length});
        Mask(pos, entry.length);
        at += static_cast<std::size_t>(entry.length);
      }
    }
    // The matches are in keyword order, not text order, so each batch looks for its smallest
    // position before the navigators are invalidated from there. 40 matches make three batches, of
    // 16, 16 and 8.
    for (std::size_t b = 0; b < found.size(); b += kBatch) {
      std::int32_t firstPos = INT32_MAX;
      for (std::size_t i = b; i < std::min(found.size(), b + kBatch); ++i) {
        Apply(p, found[i]);
        firstPos = std::min(firstPos, par->absOffset + found[i].offset);
      }
      if (ctx_.navigators) ctx_.navigators->InvalidateNavs(firstPos, p);
    }
  }

 private:
  bool IsSeparator(char c) const { return ctx_.separators.test(static_cast<unsigned char>(c)); }
  // Whole words: the window's edges count as separators; raw characters are checked.
  bool StandsAlone(std::int32_t pos, std::int32_t length) const {
    const auto end = static_cast<std::size_t>(pos + length);
    return (pos == 0 || IsSeparator(raw_[static_cast<std::size_t>(pos - 1)])) &&
           (end >= raw_.size() || IsSeparator(raw_[end]));
  }
  void Mask(std::int32_t pos, std::int32_t length) {
    std::fill_n(raw_.begin() + pos, length, kMasked);
    if (!folded_.empty()) std::fill_n(folded_.begin() + pos, length, kMasked);
  }
  // Text under an attribute that forbids keywords becomes the mask character.
  void MaskForbidden(ParInfo* par, std::int32_t windowStart, std::int32_t index) {
    const std::int32_t count = RecordCount(par);
    const DynInfoRec* rec = &AttributeAfter(par, index);
    const auto size = static_cast<std::int32_t>(raw_.size());
    for (std::int32_t i = 0; i < size;) {
      std::int32_t next = size;
      if (index < count) next = std::min(size, RecordAt(par, index).offset - windowStart);
      if (next > i) {
        if (!MayHoldKeywords(*rec)) std::fill(raw_.begin() + i, raw_.begin() + next, kMasked);
        i = next;
      }
      // Records at one offset are stepped through without moving i, so the last of them decides
      // for the text behind. With windowStart 14 and a record at 20, the six characters before it
      // go by the previous attribute.
      if (index < count && RecordAt(par, index).offset - windowStart <= i) rec = &RecordAt(par, index++);
    }
  }

  void Apply(std::int32_t p, const Occurrence& o) {
    ParInfo* par = ctx_.store.getParPointers(p);
    const std::int32_t passed = RecordsThrough(par, o.offset);
    const DynInfoRec around = AttributeAfter(par, passed);
    const std::int32_t level = DynToLevel(around);
    // At the deepest level the occurrence stays unmarked, though its text was already masked from
    // later keywords.
    if (level >= kMaxNestingLevel) return;
    if (passed > 0 && IsNestingRecord(RecordAt(par, passed - 1))) RecordAt(par, passed - 1).stopLength = 0;
    const TKeyInfoLen& entry = ctx_.keywords.getKeyList()[static_cast<std::size_t>(o.keyword)];
    // Starts from the surrounding attribute so that the keys of the outer levels stay in place;
    // the keyword goes one level deeper, for example from level 0 to 1 with its index in keys[1].
    DynInfoRec rec = around;
    rec.style = static_cast<std::uint8_t>(entry.info.style | kDynOwnsAttributes | kDynNesting);
    rec.level = static_cast<std::int8_t>(level + 1);
    rec.keys[rec.level] = static_cast<std::int16_t>(o.keyword);
    rec.collapseLevel = 0;
    rec.collapseState = 0;
    rec.cursor = entry.info.cursor;
    rec.background = entry.info.background;
    rec.foreground = entry.info.foreground;
    rec.context = entry.info.context;
    rec.startLength = static_cast<std::int16_t>(o.length);
    rec.stopLength = static_cast<std::int16_t>(o.length);
    TLexmNavigator from(ctx_.store);
    TLexmNavigator to(ctx_.store);
    PlaceAt(from, p, o.offset);
    PlaceAt(to, p, o.offset + o.length);
    SetDynStyleP(ctx_.store, from, to, rec, true, false);
    // Only positions strictly inside the keyword move: for one from 10 to 15, a navigator at 12
    // goes to 15 and one at 10 stays.
    for (TLexmNavigator* nav : {&startNav_, &stopNav_}) {
      if (nav->GetPos() > from.GetPos() && nav->GetPos() < to.GetPos()) nav->SetPos(to.GetPos());
    }
  }

  TLexmHighlightContext& ctx_;
  TLexmNavigator& startNav_;
  TLexmNavigator& stopNav_;
  std::string raw_;
  std::string folded_;
};

}  // namespace

void ApplyKeywordsListP(TLexmHighlightContext& ctx, TLexmNavigator& startNav, TLexmNavigator& stopNav) {
  if (ctx.highlighter) ctx.highlighter->ApplyKeywordsList(startNav, stopNav, ctx.keywords.GetCount());
  if (!ctx.applyKeyWords || ctx.keywords.GetCount() == 0) return;
  // The range is read before the pass, because Apply may push the navigators while later
  // paragraphs still need these limits.
  const std::int32_t first = startNav.GetParNb();
  const std::int32_t last = stopNav.GetParNb();
  const std::int32_t startOffset = startNav.GetOffset();
  const std::int32_t stopOffset = stopNav.GetOffset();
  KeywordPass pass(ctx, startNav, stopNav);
  for (std::int32_t p = first; p <= last; ++p) {
    const std::int32_t length = GetParLength(ctx.store.getParPointers(p));
    pass.Paragraph(p, p == first ? std::min(startOffset, length) : 0, p == last ? std::min(stopOffset, length) : length);
  }
  startNav.ForgetDynAndLine();
  stopNav.ForgetDynAndLine();
}
