#include "editor/highlight/StartStopParse.h"

#include <algorithm>

#include "editor/document/EditedLines.h"
#include "editor/document/ParAccessors.h"
#include "editor/highlight/ParAttributes.h"
#include "editor/highlight/RangeKeys.h"

namespace {

class StartStopPass {
 public:
  StartStopPass(TLexmHighlightContext& ctx, DynInfoRec& endAttr) : ctx_(ctx), endAttr_(endAttr) {}

  bool Changed() const { return changed_; }

  // Parses paragraph p from cursor to limit, or further when a key reaches past it; returns
  // where parsing ended in the paragraph.
  std::int32_t ParseParagraph(std::int32_t p, std::int32_t cursor, std::int32_t limit, bool lastToParse) {
    ParInfo* par = ctx_.store.getParPointers(p);
    const std::int32_t length = GetParLength(par);
    const bool lastOfText = p + 1 >= ctx_.store.Count();
    RangeKeys keys(ctx_, p);
    std::int32_t passed = RecordsBefore(par, cursor);
    // A highlighter that keeps reporting finds without moving cannot hang the parse.
    std::int32_t roundsLeft = 4 * (length + 2) + 16;
    for (bool found = true; (found || cursor < limit) && roundsLeft-- > 0;) {
      found = false;
      // a. Never parse into an attribute the control applied.
      while (cursor < limit && IsUserAttribute(AttributeAfter(par, passed))) {
        if (passed >= RecordCount(par) || RecordAt(par, passed).offset > limit) {
          cursor = limit;
        } else {
          cursor = RecordAt(par, passed).offset;
        }
        passed = RecordsThrough(par, cursor);
      }
      // b. Drop the old records up to the next user attribute or the limit.
      std::int32_t end = passed;
      const std::int32_t limitIndex = RecordsThrough(par, limit);
      while (end < limitIndex && !IsUserAttribute(RecordAt(par, end))) ++end;
      std::int32_t scanEnd = end < limitIndex ? RecordAt(par, end).offset : limit;
      if (end > passed) {
        ExpandCollapsedStarts(p, passed, end);
        EraseRecords(par, passed, end);
        changed_ = true;
      }
      // c. Close the range in force, then open the next one.
      if (keys.FindStop(cursor, scanEnd)) found = changed_ = true;
      if (keys.FindStart(cursor, scanEnd)) found = changed_ = true;
      // d. Move on; a key reaching past the limit takes parsing to the paragraph's end.
      cursor = std::max(cursor, scanEnd);
      passed = RecordsThrough(par, cursor);
      if (scanEnd > limit) {
        limit = length;
        if (lastToParse && !lastOfText) endAttr_ = *GetStartDynAttrib(ctx_.store.getParPointers(p + 1));
      }
    }
    par->state |= lxpSSDone;
    return std::min(std::max(cursor, limit), length);
  }

 private:
  // A collapsed range whose start record is about to go is opened first: its paragraphs
  // would otherwise stay hidden behind a range that no longer exists.
  void ExpandCollapsedStarts(std::int32_t p, std::int32_t from, std::int32_t to) {
    constexpr std::uint8_t collapsedStart = lxdCollapsible | lxdCollapsed;
    for (std::int32_t k = from; k < to; ++k) {
      const DynInfoRec& rec = RecordAt(ctx_.store.getParPointers(p), k);
      if (!(rec.style & kDynOwnsAttributes) || (rec.collapseState & collapsedStart) != collapsedStart) continue;
      TLexmNavigator nav(ctx_.store);
      PlaceAt(nav, p, 0);
      nav.setDynNb(k + 1);
      nav.Expand();
    }
  }

  TLexmHighlightContext& ctx_;
  DynInfoRec& endAttr_;
  bool changed_ = false;
};

void MarkForLaterParse(TParagraphsList& store, std::int32_t n) {
  ParInfo* next = store.getParPointers(n);
  next->state &= static_cast<std::uint8_t>(~(lxpFormatted | lxpSSDone | lxpKeywDone));
  // Its lines were broken in the attribute it started with before: an edit of the batch that
  // moved them cannot have them re-broken only near itself.
  NoteLinesFollowEdits(store, next, false);
  store.NoteUnparsed(n);
  CarryAttributeTo(store.getParPointers(n - 1), next);
  store.LastUnformatted = std::max(store.LastUnformatted, n);
  if (store.ModLastPar >= store.ModFirstPar) store.ModLastPar = std::max(store.ModLastPar, n);
}

}  // namespace

void ApplyStartStopKeyListP(TLexmHighlightContext& ctx, TLexmNavigator& startNav, TLexmNavigator& stopNav,
                            DynInfoRec& endAttr) {
  PrepareStartStopKeys(ctx);
  TParagraphsList& store = ctx.store;
  const std::int32_t startPos = startNav.GetPos();
  std::int32_t first = startNav.GetParNb();
  std::int32_t last = stopNav.GetParNb();
  std::int32_t cursor = startNav.GetOffset();
  std::int32_t stopOffset = std::min(stopNav.GetOffset(), GetParLength(stopNav.GetPar()));
  StartStopPass pass(ctx, endAttr);
  std::int32_t limit = 0;
  for (;;) {
    ParInfo* lastPar = store.getParPointers(last);
    const std::int32_t lastLength = GetParLength(lastPar);
    if (stopOffset >= lastLength && last + 1 < store.Count()) {
      endAttr = *GetStartDynAttrib(store.getParPointers(last + 1));
    } else {
      const std::int32_t at = RecordsBefore(lastPar, stopOffset);
      const std::int32_t through = RecordsThrough(lastPar, stopOffset);
      if (through > at) endAttr = RecordAt(lastPar, through - 1);
    }
    for (std::int32_t p = first; p <= last; ++p) {
      ParInfo* par = store.getParPointers(p);
      const std::int32_t end = p == last ? stopOffset : GetParLength(par);
      limit = pass.ParseParagraph(p, p == first ? cursor : 0, end, p == last);
      if (p < last) CarryAttributeTo(par, store.getParPointers(p + 1));
    }
    store.ParsedUpTo = last;
    lastPar = store.getParPointers(last);
    // A range whose start key reached past the end kept a stop key overlapping that key from
    // counting; the edit may have moved the key, so the text after it is parsed again.
    const bool keyPastEnd = IsNestingRecord(endAttr) && endAttr.offset + endAttr.startLength > limit;
    if (!keyPastEnd && SameParseState(AttributeAfter(lastPar, RecordsThrough(lastPar, limit)), endAttr)) break;
    if (limit < GetParLength(lastPar)) {
      first = last;
      cursor = limit;
      stopOffset = GetParLength(lastPar);
      continue;
    }
    if (last + 1 < store.Count()) MarkForLaterParse(store, last + 1);
    break;
  }
  PlaceAt(stopNav, last, limit);
  if (pass.Changed()) {
    store.LinesPatched = false;
    if (ctx.navigators) ctx.navigators->InvalidateNavs(startPos, last);
  }
  startNav.ForgetDynAndLine();
  stopNav.ForgetDynAndLine();
}

void ParseStartStopNow(TLexmHighlightContext& ctx, std::int32_t last, DynInfoRec& endAttr) {
  // With no pair to apply and no highlighter to ask, a walk would find nothing, yet it would
  // still visit every paragraph above the caret: the first key after loading a large text
  // would pay for the whole text. Nothing is marked parsed either, so that keys set later
  // are applied from where parsing stopped.
  if (!ctx.highlighter && (!ctx.applyStartStopKeys || ctx.pairs.Count() == 0)) return;
  TParagraphsList& store = ctx.store;
  const std::int32_t perBlock = store.ItemsPerBlock();
  const std::int32_t from = std::max(store.ParsedUpTo + 1, 0);
  for (std::int32_t p = store.SkipParsedBlocks(from, last); p <= last && p < store.Count();
       p = store.SkipParsedBlocks(p + 1, last)) {
    ParInfo* par = store.getParPointers(p);
    if (!(par->state & lxpSSDone)) {
      TLexmNavigator start(store);
      TLexmNavigator stop(store);
      PlaceAt(start, p, 0);
      PlaceAt(stop, p, GetParLength(par));
      ApplyStartStopKeyListP(ctx, start, stop, endAttr);
    }
    // A block this walk went through from its start to its end is known parsed.
    const bool blockEnd = (p + 1) % perBlock == 0 || p + 1 == store.Count();
    if (blockEnd && p / perBlock * perBlock >= from) store.NoteBlockParsed(p);
  }
  store.ParsedUpTo = std::max(store.ParsedUpTo, last);
}
