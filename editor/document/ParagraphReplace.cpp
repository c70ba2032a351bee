// Replacing a range of the store's text. A replacement inside one paragraph without breaks
// edits the paragraph in place and patches its display lines, so that typing costs one
// paragraph and a pass over the later records' offsets; anything else rebuilds the records
// of the range and moves the later records once.

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/document/CarriedMarks.h"
#include "editor/document/EditedLines.h"
#include "editor/document/Navigator.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/ParText.h"
#include "editor/document/ParagraphsList.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

// The most restoring codes a replacement can append: one per style a code toggles.
constexpr std::int64_t kMaxRestoringCodes = 5;

// A break leaves a tail at least this long where it lies, in the buffer it shares with the
// head: moving it by a few bytes costs far less than copying it into fresh memory. Shorter
// tails get buffers of their own, so that their edits need no copy.
constexpr std::int32_t kSharedTailLength = 65536;
// The most room a break leaves between the halves it keeps in one buffer: the head's first
// edits grow there, and the tail moves into memory the text may never have filled, which is
// slow to touch the first time.
constexpr std::int64_t kMaxHeadRoom = 65536;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void TextTooLong() { throw Exception("Text too long"); }

// The buffer cut at CR LF, LF CR, a lone CR and a lone LF.
std::vector<std::string_view> CutSegments(std::string_view buffer) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < buffer.size()) {
    const char c = buffer[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    out.push_back(buffer.substr(start, i - start));
    const char pair = c == '\r' ? '\n' : '\r';
    i += (i + 1 < buffer.size() && buffer[i + 1] == pair) ? 2 : 1;
    start = i;
  }
  out.push_back(buffer.substr(start));
  return out;
}

TLexmFontStyles ToggleCodes(TLexmFontStyles style, std::string_view text) {
  for (char c : text) style = XORStyleCode(style, static_cast<unsigned char>(c));
  return style;
}

// The codes that toggle balance back, underline first.
std::string RestoringCodes(TLexmFontStyles balance) {
  std::string codes;
  if (balance & lxfsUnderline) codes += kCodeUnderline;
  if (balance & lxfsItalic) codes += kCodeItalic;
  if (balance & lxfsBold) codes += kCodeBold;
  if (balance & lxfsHighlight) codes += kCodeHighlight;
  if (balance & lxfsAltFont) codes += kCodeAltFont;
  return codes;
}

std::string_view ParView(const ParInfo* par, std::int32_t from, std::int32_t to) {
  if (par->text == nullptr || to <= from) return {};
  return {par->text + from, static_cast<std::size_t>(to - from)};
}

std::int32_t LengthOf(std::initializer_list<std::string_view> pieces) {
  std::int32_t n = 0;
  for (std::string_view piece : pieces) n += static_cast<std::int32_t>(piece.size());
  return n;
}

// Gives a new record the buffer text, of length n once the pieces are written one after
// another from at on. The last piece may lie in the buffer itself: it moves first, before the
// others can overwrite it.
void PlaceText(ParInfo* par, char* text, std::int32_t at, std::span<const std::string_view> pieces, std::int32_t n) {
  if (text != nullptr && !pieces.empty()) {
    const std::string_view last = pieces.back();
    char* lastAt = text + at + (n - at - static_cast<std::int32_t>(last.size()));
    if (!last.empty()) std::memmove(lastAt, last.data(), last.size());
    lastAt[last.size()] = 0;
    char* end = text + at;
    for (auto piece = pieces.begin(); piece + 1 != pieces.end(); ++piece) end = std::copy(piece->begin(), piece->end(), end);
  } else if (text != nullptr) {
    text[at] = 0;
  }
  par->text = text;
  SetParLength(par, n);
}

// Gives a new record a buffer of its own holding the pieces one after another.
void SetNewText(ParInfo* par, std::initializer_list<std::string_view> pieces) {
  const std::int32_t n = LengthOf(pieces);
  PlaceText(par, NewParText(static_cast<std::int32_t>(SlackedParCapacity(n) - (n == 0 ? 1 : 0))), 0,
            std::span(pieces.begin(), pieces.size()), n);
}

}  // namespace

class ParagraphReplacer {
 public:
  ParagraphReplacer(TParagraphsList& store, TLexmNavigator& startNav, TLexmNavigator& stopNav)
      : store_(store), startNav_(startNav), stopNav_(stopNav) {}

  void Run(std::string_view buffer, bool discardTrailingBlanks, bool keepStyle) {
    segs_ = CutSegments(buffer);
    newBreaks_ = static_cast<std::int32_t>(segs_.size()) - 1;
    RefuseTooLong();

    store_.ChangePending = true;
    startPar_ = startNav_.GetParNb();
    stopPar_ = stopNav_.GetParNb();
    startLine_ = startNav_.GetParLine();
    stopLine_ = stopNav_.GetParLine();
    // Where the text starts to change is known once trailing blanks are dropped, below.
    store_.ExtendMods(startPar_, startLine_, stopPar_, INT32_MAX);
    startNav_.ExpandAllLevels();
    stopNav_.ExpandAllLevels();

    TLexmFontStyles balance = store_.StaticFormat ? ToggleCodes(0, buffer) : 0;
    if (discardTrailingBlanks) DiscardTrailingBlanks();
    startOff_ = startNav_.GetOffset();
    startPos_ = startNav_.GetPos();
    store_.ModFirstPos = std::min(store_.ModFirstPos, startPos_);
    stopNav_.RightOfDyn();
    stopOff_ = stopNav_.GetOffset();
    startDyn_ = startNav_.GetDynNb();
    stopDyn_ = stopNav_.GetDynNb();
    const std::int32_t removed = stopNav_.GetPos() - startPos_;
    if (store_.StaticFormat) balance = ToggleRemovedCodes(balance);
    FindAttributesHit();
    // An edit that hit an attribute may change the fonts after it: the lines following the
    // batch are not to be taken over.
    if (attribsHit_) store_.LinesPatched = false;
    if (keepStyle) codes_ = RestoringCodes(balance);

    std::int32_t inserted = static_cast<std::int32_t>(codes_.size()) + 2 * newBreaks_;
    for (std::string_view seg : segs_) inserted += static_cast<std::int32_t>(seg.size());
    charDelta_ = inserted - removed;
    if (startPar_ == stopPar_ && newBreaks_ == 0) {
      ReplaceInPlace();
    } else {
      ReplaceParagraphs();
    }
    store_.VisibleLineDelta += visibleDelta_;
    store_.CharCount += charDelta_;
    store_.ModKeptTail = std::min(store_.ModKeptTail, store_.CharCount - (startPos_ + inserted));
    store_.LineCount += lineDelta_;
    store_.VisibleLineCount += visibleDelta_;

    startNav_.Invalidate();
    startNav_.SetPos(startPos_);
    stopNav_.Invalidate();
    stopNav_.SetPos(startPos_ + inserted);
  }

  std::int32_t charDelta_ = 0;
  std::int32_t lineDelta_ = 0;
  bool attribsHit_ = false;

 private:
  // Decided before anything changes, from the longest each new paragraph could become.
  void RefuseTooLong() {
    const ParInfo* stopParRec = stopNav_.GetPar();
    const std::int64_t head = startNav_.GetOffset();
    const std::int64_t tail = std::max(0, GetParLength(stopParRec) - stopNav_.GetOffset());
    std::int64_t total = std::int64_t{store_.CharCount} - (stopNav_.GetPos() - startNav_.GetPos()) +
                         kMaxRestoringCodes + 2 * std::int64_t{newBreaks_};
    for (std::size_t i = 0; i < segs_.size(); ++i) {
      std::int64_t n = static_cast<std::int64_t>(segs_[i].size());
      if (i == 0) n += head;
      if (i + 1 == segs_.size()) n += kMaxRestoringCodes + tail;
      if (SlackedParCapacity(n) > INT32_MAX) TextTooLong();
      total += static_cast<std::int64_t>(segs_[i].size());
    }
    if (total > INT32_MAX) TextTooLong();
  }

  void DiscardTrailingBlanks() {
    if (newBreaks_ > 0 && std::all_of(segs_[0].begin(), segs_[0].end(), IsBlank)) {
      const ParInfo* par = startNav_.GetPar();
      std::int32_t off = startNav_.GetOffset();
      while (off > 0 && IsBlank(par->text[off - 1])) --off;
      startNav_.setParOffset(off);
    }
    const bool stopAtEnd = stopNav_.GetOffset() >= GetParLength(stopNav_.GetPar());
    for (std::size_t i = 0; i < segs_.size(); ++i) {
      if (i + 1 == segs_.size() && !stopAtEnd) break;
      std::string_view& seg = segs_[i];
      while (!seg.empty() && IsBlank(seg.back())) seg.remove_suffix(1);
    }
  }

  TLexmFontStyles ToggleRemovedCodes(TLexmFontStyles balance) const {
    for (std::int32_t p = startPar_; p <= stopPar_; ++p) {
      const ParInfo* par = store_.Rec(p);
      const std::int32_t length = GetParLength(par);
      const std::int32_t from = p == startPar_ ? startOff_ : 0;
      const std::int32_t to = p == stopPar_ ? std::min(stopOff_, length) : length;
      balance = ToggleCodes(balance, ParView(par, from, to));
    }
    return balance;
  }

  void FindAttributesHit() {
    if (startPar_ == stopPar_) {
      attribsHit_ = stopDyn_ > startDyn_;
      return;
    }
    attribsHit_ = GetDynCount(store_.Rec(startPar_)) > startDyn_;
    for (std::int32_t p = startPar_ + 1; p <= stopPar_ && !attribsHit_; ++p) {
      attribsHit_ = GetDynCount(store_.Rec(p)) > 0;
    }
  }

  void ReplaceInPlace() {
    ParInfo* par = store_.Rec(startPar_);
    const std::int32_t oldLength = GetParLength(par);
    const auto inserted = static_cast<std::int32_t>(segs_[0].size() + codes_.size());
    const std::int32_t n = oldLength - (stopOff_ - startOff_) + inserted;
    VouchForMarks(store_, par);
    // A long half that a break left in a shared buffer grows into the room after it there: its
    // first edit need not copy it.
    const bool owned = (par->state & lxpOwnTextBuffer) || store_.AdoptLoadBuffer(startPar_, startPar_);
    const std::int32_t room = !owned && oldLength >= kSharedTailLength ? store_.RoomInLoadBuffer(startPar_) : 0;
    const bool shared = n < room;
    // The load buffer the text leaves, which may then hold no text any more.
    const char* left = owned || shared ? nullptr : par->text;
    if (!owned && !shared) MakeOwnTextBuffer(par);
    if (TDynInfoArray* dyns = GetDynArray(par)) {
      for (auto d = dyns->begin() + stopDyn_; d != dyns->end(); ++d) d->offset += charDelta_;
      dyns->erase(dyns->begin() + startDyn_, dyns->begin() + stopDyn_);
    }
    ReplaceOwnText(par, oldLength, n, inserted, shared ? room : ParTextCapacity(par->text), !shared);
    const bool linesKnown = (par->state & lxpHasExtra) != 0;
    NoteLinesFollowEdits(store_, par, LinesDescribeText(store_, par) && !attribsHit_);
    SetParLength(par, n);
    if (linesKnown) PatchLines(par, n, inserted);
    store_.UpdateOffsetsLines(startPar_ + 1, charDelta_, visibleDelta_);
    store_.ReleaseLoadBuffer(left, startPar_ - 1, startPar_ + 1);
  }

  // The text lies in a buffer of capacity bytes, which it may resize when it owns it.
  void ReplaceOwnText(ParInfo* par, std::int32_t oldLength, std::int32_t n, std::int32_t inserted,
                      std::int32_t capacity, bool owned) {
    char* text = par->text;
    const auto tailWithNul = static_cast<std::size_t>(oldLength - stopOff_ + 1);
    const std::int32_t tailTo = startOff_ + inserted;
    if (n < capacity) {
      std::memmove(text + tailTo, text + stopOff_, tailWithNul);
      // A buffer is shrunk only when at least 1/8 of it would stay empty.
      if (owned && capacity >= n + n / 8) text = ResizeParText(text, static_cast<std::int32_t>(SlackedParCapacity(n)));
    } else if (n > 0) {
      const bool empty = text == nullptr;
      text = ResizeParText(text, static_cast<std::int32_t>(SlackedParCapacity(n)));
      if (empty) {
        text[n] = 0;
      } else {
        std::memmove(text + tailTo, text + stopOff_, tailWithNul);
      }
    }
    // A nil buffer cuts into one empty segment without data: nothing to copy.
    if (text != nullptr && !segs_[0].empty()) std::memcpy(text + startOff_, segs_[0].data(), segs_[0].size());
    if (text != nullptr && !codes_.empty()) {
      std::memcpy(text + startOff_ + segs_[0].size(), codes_.data(), codes_.size());
    }
    par->text = text;
  }

  // Moves the display lines by the edit instead of invalidating them (those after it as they are
  // next reached), so that the control can repaint one line; an edit that hit an attribute
  // leaves the lines after the edited one to be formatted again.
  void PatchLines(ParInfo* par, std::int32_t n, std::int32_t inserted) {
    ParExtraInfo* extra = par->extra;
    const std::int32_t count = GetLineCount(par);
    if (attribsHit_) {
      SettleAllLines(par);
      lineDelta_ = startLine_ - count + 1;
      visibleDelta_ = store_.ShownLineDelta(startPar_, lineDelta_);
      extra->furtherLines.resize(static_cast<std::size_t>(startLine_));
      SettledLine(par, startLine_).stop = n;
      return;
    }
    if (stopLine_ > startLine_) {
      const std::int32_t seam = startOff_ + inserted;
      SettledLine(par, startLine_).stop = seam;
      for (std::int32_t k = startLine_ + 1; k < stopLine_; ++k) {
        LineInfo& between = SettledLine(par, k);
        between.start = between.stop = seam;
      }
      LineInfo& last = SettledLine(par, stopLine_);
      last.start = seam;
      last.stop += charDelta_;
    } else {
      SettledLine(par, startLine_).stop += charDelta_;
    }
    ShiftLinesFrom(par, stopLine_ + 1, charDelta_);
  }

  void ReplaceParagraphs() {
    ParInfo* first = store_.Rec(startPar_);
    ParInfo* last = store_.Rec(stopPar_);
    std::vector<ParInfo> fresh(static_cast<std::size_t>(newBreaks_) + 1, ParInfo{});
    // Counted before the new records take the old ones' lines.
    for (std::int32_t p = startPar_; p <= stopPar_; ++p) {
      lineDelta_ -= GetLineCount(store_.Rec(p));
      visibleDelta_ -= store_.ShownLineCount(p);
    }
    BuildTexts(fresh, first, last);
    CarryAttributes(fresh, first, last);
    CarryStartStyles(fresh, first);
    CarryStartAttributes(fresh, first);
    CarryFormatMarks(fresh, first, last);
    CarryBlocks(fresh, first);
    CarryDisplayLines(fresh, first, last);
    NumberNewRecords(fresh, first);
    UpdateUnformatted();

    const std::int32_t stopEndLevel = lxsGetParBlockEndLevel(last);
    std::int32_t m = stopEndLevel;
    // The load buffers the old records' texts lay in, each found once for a run of them.
    std::vector<const char*> leftBuffers;
    std::span<const char> lastBuffer;
    const std::less<const char*> before;
    for (std::int32_t p = startPar_; p <= stopPar_; ++p) {
      ParInfo* old = store_.Rec(p);
      m = std::min(m, ParBlockLevel(old));
      const bool shared = !(old->state & lxpOwnTextBuffer) && old->text != nullptr;
      if (shared && (before(old->text, lastBuffer.data()) || !before(old->text, lastBuffer.data() + lastBuffer.size()))) {
        lastBuffer = store_.LoadBufferAround(old->text);
        if (!lastBuffer.empty()) leftBuffers.push_back(lastBuffer.data());
      }
      FreeParContents(old);
    }
    const std::int32_t oldCount = store_.Count();
    if (m < stopEndLevel && stopPar_ + 1 < oldCount) OpenFollowingPar(store_.Rec(stopPar_ + 1), m);
    SetParEndBlock(&fresh.back(), m);

    const std::int32_t parDelta = newBreaks_ + startPar_ - stopPar_;
    const std::int32_t tailFrom = stopPar_ + 1;
    if (parDelta > 0) store_.SetCount(oldCount + parDelta);
    store_.MoveRecords(tailFrom + parDelta, tailFrom, oldCount - tailFrom);
    if (parDelta < 0) store_.SetCount(oldCount + parDelta);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      const std::int32_t p = startPar_ + static_cast<std::int32_t>(i);
      *store_.Rec(p) = fresh[i];
      if (!(fresh[i].state & lxpSSDone)) store_.NoteUnparsed(p);
    }
    const std::int32_t count = store_.Count();
    // The array shrinks only when more than 1/16 of it and 8 records stand empty.
    if (count + count / 16 + 8 < store_.Capacity()) store_.SetCapacity(count + count / 32 + 4);

    store_.ModLastPar += parDelta;
    store_.UpdateOffsetsLines(startPar_ + newBreaks_ + 1, charDelta_, visibleDelta_);
    for (const char* buffer : leftBuffers) store_.ReleaseLoadBuffer(buffer, startPar_ - 1, startPar_);
  }

  void BuildTexts(std::vector<ParInfo>& fresh, ParInfo* first, const ParInfo* last) {
    const std::string_view head = ParView(first, 0, startOff_);
    const std::string_view tail = ParView(last, stopOff_, GetParLength(last));
    const std::uint8_t hidden = first->state & lxpHidden;
    for (ParInfo& par : fresh) par.state = lxpOwnTextBuffer | hidden;
    fresh[0].state |= first->state & (lxpNoWrap | lxpSSDone | lxpKeywDone);
    if (newBreaks_ == 0) {
      if (TakeOverTail(fresh[0], first, {head, segs_[0], codes_, tail})) return;
      if (!TakeOverHead(fresh[0], first, {segs_[0], codes_, tail})) {
        SetNewText(&fresh[0], {head, segs_[0], codes_, tail});
      }
      return;
    }
    if (newBreaks_ == 1 && BreakInOneBuffer(fresh, first, last)) return;
    // The tail first: the head may take over the buffer it lies in.
    SetNewText(&fresh.back(), {segs_.back(), codes_, tail});
    for (std::int32_t i = 1; i < newBreaks_; ++i) SetNewText(&fresh[static_cast<std::size_t>(i)], {segs_[i]});
    if (!TakeOverHead(fresh[0], first, {segs_[0]})) SetNewText(&fresh[0], {head, segs_[0]});
  }

  // Breaks a long paragraph in two that go on sharing its buffer, which the store then holds as
  // it holds a load's: the head stays where it lies, the tail moves by the few bytes the break
  // and the new text take, and neither is copied into fresh memory. Half of the room the buffer
  // has beyond both, up to a limit, goes between them, so that the head grows there as the tail
  // grows at the buffer's end, and the first edits of either need no copy.
  bool BreakInOneBuffer(std::vector<ParInfo>& fresh, ParInfo* first, const ParInfo* last) {
    if (first != last || first->text == nullptr) return false;
    const std::int32_t oldLength = GetParLength(first);
    const std::int32_t kept = std::max(0, oldLength - stopOff_);
    const std::int32_t tailLength = LengthOf({segs_.back(), codes_}) + kept;
    if (tailLength < kSharedTailLength) return false;
    store_.LoadBuffers.reserve(store_.LoadBuffers.size() + 1);
    if (!(first->state & lxpOwnTextBuffer) && !store_.AdoptLoadBuffer(startPar_, startPar_)) return false;
    char* text = first->text;
    first->text = nullptr;
    first->state &= static_cast<std::uint8_t>(~lxpOwnTextBuffer);
    const std::int32_t headLength = startOff_ + static_cast<std::int32_t>(segs_[0].size());
    const std::int64_t needed = std::int64_t{headLength} + 1 + tailLength + 1;
    if (needed > ParTextCapacity(text)) {
      text = ResizeParText(text, static_cast<std::int32_t>(std::min<std::int64_t>(SlackedParCapacity(needed), INT32_MAX)));
    }
    const auto gap = static_cast<std::int32_t>(std::min((ParTextCapacity(text) - needed) / 2, kMaxHeadRoom));
    // The tail first: the head's new text may cover where it lay.
    const std::string_view tail(text + stopOff_, static_cast<std::size_t>(kept));
    PlaceText(&fresh.back(), text + headLength + 1 + gap, 0,
              std::initializer_list<std::string_view>{segs_.back(), codes_, tail}, tailLength);
    PlaceText(&fresh[0], text, startOff_, std::initializer_list<std::string_view>{segs_[0]}, headLength);
    for (ParInfo& par : fresh) par.state &= static_cast<std::uint8_t>(~lxpOwnTextBuffer);
    store_.LoadBuffers.emplace_back(text);
    return true;
  }

  // Builds the first new paragraph in the buffer of the first old one when that owns it (or
  // may take over its load buffer): the head stays where it lies, and a long paragraph broken
  // or joined is not copied whole. A join of paragraphs that a break left side by side in one
  // buffer takes that buffer over, the tail moving back over the head's end. The buffer gets
  // the capacity a new one would.
  bool TakeOverHead(ParInfo& target, ParInfo* first, std::initializer_list<std::string_view> rest) {
    const std::int32_t n = startOff_ + LengthOf(rest);
    if (n == 0 || first->text == nullptr) return false;
    if (!(first->state & lxpOwnTextBuffer) && !store_.AdoptLoadBuffer(startPar_, stopPar_)) return false;
    char* text = first->text;
    first->text = nullptr;
    first->state &= static_cast<std::uint8_t>(~lxpOwnTextBuffer);
    const auto capacity = static_cast<std::int32_t>(SlackedParCapacity(n));
    const std::int32_t held = ParTextCapacity(text);
    // The tail may lie in the buffer, after the head: a growth may move the buffer, and a
    // shrink waits until the tail stands where it stays.
    std::vector<std::string_view> pieces(rest);
    const std::less_equal<const char*> notAfter;
    const char* tail = pieces.back().data();
    const bool tailInside = notAfter(text, tail) && notAfter(tail, text + held);
    const std::ptrdiff_t tailOffset = tail - text;
    if (capacity > held) text = ResizeParText(text, capacity);
    if (tailInside) pieces.back() = std::string_view(text + tailOffset, pieces.back().size());
    PlaceText(&target, text, startOff_, pieces, n);
    if (capacity < held) target.text = ResizeParText(target.text, capacity);
    return true;
  }

  // Builds a join in the load buffer that the last old paragraph's text lies in, when the first
  // one's own buffer would have to grow for it: a long tail that a break left in its buffer then
  // moves by the few bytes the head grew by, and the head is copied over where it lay before
  // its first edit, instead of both going into fresh memory.
  bool TakeOverTail(ParInfo& target, const ParInfo* first, std::initializer_list<std::string_view> pieces) {
    const std::int32_t n = LengthOf(pieces);
    if (startPar_ == stopPar_ || !(first->state & lxpOwnTextBuffer) ||
        ParTextCapacity(first->text) >= SlackedParCapacity(n)) {
      return false;
    }
    char* text = store_.TakeLoadBufferOf(startPar_, stopPar_, n + 1);
    if (text == nullptr) return false;
    const std::int32_t held = ParTextCapacity(text);
    PlaceText(&target, text, 0, std::span(pieces.begin(), pieces.size()), n);
    const auto capacity = static_cast<std::int32_t>(SlackedParCapacity(n));
    if (capacity < held) target.text = ResizeParText(target.text, capacity);
    return true;
  }

  // The first new paragraph keeps the attributes before the range, the last one those after
  // it, moved to where the old tail now starts.
  void CarryAttributes(std::vector<ParInfo>& fresh, ParInfo* first, ParInfo* last) {
    TDynInfoArray* before = GetDynArray(first);
    if (before != nullptr && startDyn_ > 0) SetParDyns(&fresh[0], TDynInfoArray(before->begin(), before->begin() + startDyn_));
    TDynInfoArray* after = GetDynArray(last);
    if (after == nullptr || stopDyn_ >= static_cast<std::int32_t>(after->size())) return;
    const std::int32_t shift = TailStart() - stopOff_;
    SetParExtras(&fresh.back());
    TDynInfoArray& target = fresh.back().extra->dyns;
    for (auto d = after->begin() + stopDyn_; d != after->end(); ++d) {
      target.push_back(*d);
      target.back().offset += shift;
    }
  }

  // Where the last new paragraph takes up the old text after the range (behind the restoring
  // codes too).
  std::int32_t TailStart() const {
    return (newBreaks_ == 0 ? startOff_ : 0) + static_cast<std::int32_t>(segs_.back().size() + codes_.size());
  }

  void CarryFormatMarks(std::vector<ParInfo>& fresh, const ParInfo* first, const ParInfo* last) {
    if (newBreaks_ == 0) {
      CarryMarks(store_, &fresh[0], first, startOff_, last, stopOff_, TailStart());
      return;
    }
    CarryMarks(store_, &fresh[0], first, startOff_, nullptr, 0, 0);
    CarryMarks(store_, &fresh.back(), nullptr, 0, last, stopOff_, TailStart());
  }

  // The new paragraphs at either end take the display lines of the text they keep, so that
  // formatting breaks only near the seams; only lines that describe their text, in paragraphs
  // that show all their lines, under the same wrapping, without attributes in the range.
  void CarryDisplayLines(std::vector<ParInfo>& fresh, ParInfo* first, ParInfo* last) {
    const std::int32_t next = stopPar_ + 1;
    const bool nextHidden = next < store_.Count() && (store_.Rec(next)->state & lxpHidden);
    const auto carries = [&](const ParInfo* par) {
      return LinesDescribeText(store_, par) && !(par->state & (lxpNoWrap | lxpHidden));
    };
    if (attribsHit_ || nextHidden || !carries(first) || !carries(last)) return;
    ParInfo* head = &fresh[0];
    ParInfo* tail = &fresh.back();
    const std::int32_t dynShift = (newBreaks_ == 0 ? startDyn_ : 0) - stopDyn_;
    CarryLines(head, first, startOff_, tail, last, stopOff_, TailStart() - stopOff_, dynShift);
    for (ParInfo* par : {head, tail}) NoteLinesFollowEdits(store_, par, true);
  }

  void CarryStartStyles(std::vector<ParInfo>& fresh, const ParInfo* first) {
    if (!store_.StaticFormat) return;
    TLexmFontStyles style = GetStartAttrib(first);
    for (ParInfo& par : fresh) {
      SetStartAttrib(&par, style);
      style = ToggleCodes(style, ParView(&par, 0, GetParLength(&par)));
    }
  }

  void CarryStartAttributes(std::vector<ParInfo>& fresh, ParInfo* first) {
    SetStartDynAttrib(&fresh[0], GetStartDynAttrib(first), false);
    if (newBreaks_ == 0) return;
    DynInfoRec* inForce = GetStartDynAttrib(first);
    if (startDyn_ > 0) {
      const DynInfoRec& rec = (*GetDynArray(first))[static_cast<std::size_t>(startDyn_ - 1)];
      // One copy serves every new paragraph; each holds a reference.
      inForce = (rec.style & kDynOwnsAttributes) ? NewSharedDynInfo(rec, 0) : nullptr;
    }
    for (std::size_t i = 1; i < fresh.size(); ++i) SetStartDynAttrib(&fresh[i], inForce, false);
  }

  void CarryBlocks(std::vector<ParInfo>& fresh, ParInfo* first) {
    const std::int32_t startLevel = lxsGetParBlockStartLevel(first);
    const std::int32_t level = ParBlockLevel(first);
    if (!(first->state & lxpHidden)) {
      for (std::int32_t l = startLevel + 1; l <= level; ++l) {
        if (lxsGetParCollapsed(first, l)) SetParCollapsed(first, l, false);
      }
    }
    const auto blockState = static_cast<std::uint8_t>(first->blockState & ~lxbEndBlock);
    for (ParInfo& par : fresh) {
      par.blockState = blockState;
      if (level > 1) {
        SetParExtras(&par);
        if (first->state & lxpHasExtra) par.extra->collapsedBits = first->extra->collapsedBits;
      }
      SetParStartBlock(&par, &par == &fresh[0] ? startLevel : level);
    }
  }

  void NumberNewRecords(std::vector<ParInfo>& fresh, const ParInfo* first) {
    std::int32_t offset = first->absOffset;
    std::int32_t line = first->firstLine;
    for (ParInfo& par : fresh) {
      par.absOffset = offset;
      par.firstLine = line;
      offset += GetParLength(&par) + 2;
      const std::int32_t lines = GetLineCount(&par);
      lineDelta_ += lines;
      if (!(par.state & lxpHidden)) {
        line += lines;
        visibleDelta_ += lines;
      }
    }
  }

  void UpdateUnformatted() {
    const std::int32_t delta = newBreaks_ + startPar_ - stopPar_;
    if (startPar_ < store_.FirstUnformatted) {
      store_.FirstUnformatted = stopPar_ < store_.FirstUnformatted ? store_.FirstUnformatted + delta : startPar_;
    }
    if (startPar_ < store_.LastUnformatted && stopPar_ < store_.LastUnformatted) {
      store_.LastUnformatted += delta;
    } else {
      store_.LastUnformatted = startPar_ + newBreaks_;
    }
  }

  // The paragraph after a removed block edge starts the blocks it is still inside, and shows
  // again when nothing at or below the level kept around it is collapsed.
  void OpenFollowingPar(ParInfo* next, std::int32_t m) {
    SetParStartBlock(next, m);
    store_.ModLastPar = std::max(store_.ModLastPar, stopPar_ + 1);
    if ((next->state & lxpHidden) && !IsParCollapsedAtOrBelow(next, m)) {
      next->state &= static_cast<std::uint8_t>(~lxpHidden);
      const std::int32_t lines = store_.ShownLineCount(stopPar_ + 1);
      visibleDelta_ += lines;
      next->firstLine -= lines;
    }
  }

  TParagraphsList& store_;
  TLexmNavigator& startNav_;
  TLexmNavigator& stopNav_;
  std::vector<std::string_view> segs_;
  std::string codes_;
  std::int32_t newBreaks_ = 0;
  std::int32_t startPar_ = 0;
  std::int32_t stopPar_ = 0;
  std::int32_t startLine_ = 0;
  std::int32_t stopLine_ = 0;
  std::int32_t startOff_ = 0;
  std::int32_t stopOff_ = 0;
  std::int32_t startDyn_ = 0;
  std::int32_t stopDyn_ = 0;
  std::int32_t startPos_ = 0;
  std::int32_t visibleDelta_ = 0;
};

void TParagraphsList::InsertBuf(const char* buffer, TLexmNavigator& startNav, TLexmNavigator& stopNav,
                                bool discardTrailingBlanks, bool keepStyle, std::int32_t& charDelta,
                                std::int32_t& lineDelta, bool& attribsHit) {
  const std::string_view text = buffer == nullptr ? std::string_view() : std::string_view(buffer);
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) TextTooLong();
  ParagraphReplacer replacer(*this, startNav, stopNav);
  replacer.Run(text, discardTrailingBlanks, keepStyle);
  charDelta = replacer.charDelta_;
  lineDelta = replacer.lineDelta_;
  attribsHit = replacer.attribsHit_;
}
