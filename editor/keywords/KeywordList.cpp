/*
 * Edits the keyword entries and keeps in step what is derived from them: folded keys, lengths, the
 * longest length and whether all entries match case. Index and length checks come before the
 * change, and Changed then recomputes the whole list, or leaves that to the outermost EndUpdate.
 * Until then the derived values can be stale. Loading goes through Refill, so a long list is
 * folded once.
 */
#include "editor/keywords/KeywordList.h"

#include <algorithm>

#include "editor/keywords/IniKeyLine.h"

const TKeyInfoLen& TKeywordList::Entry(std::int32_t i) const {
  CheckListIndex(i, GetCount());
  return entries_[static_cast<std::size_t>(i)];
}

void TKeywordList::setKeywords(std::int32_t i, const std::string& s) {
  // Called only for its index check; the const reference it returns cannot be written through.
  Entry(i);
  CheckKeyLength(s);
  entries_[static_cast<std::size_t>(i)].keyword = s;
  Changed();
}

void TKeywordList::setKeyInfo(std::int32_t i, const TKeywordInfo& info) {
  Entry(i);
  TKeyInfoLen& entry = entries_[static_cast<std::size_t>(i)];
  entry.info = info;
  std::fill(std::begin(entry.reserved), std::end(entry.reserved), 0);
  Changed();
}

void TKeywordList::Insert(std::int32_t i, const std::string& s) {
  // An index equal to the count is valid here and appends, so the check is called only for values
  // outside 0 to the count.
  if (i < 0 || i > GetCount()) CheckListIndex(i, GetCount());
  CheckKeyLength(s);
  TKeyInfoLen entry;
  entry.keyword = s;
  entries_.insert(entries_.begin() + i, std::move(entry));
  Changed();
}

std::int32_t TKeywordList::Add(const std::string& s) {
  Insert(GetCount(), s);
  return GetCount() - 1;
}

std::int32_t TKeywordList::AddEntry(TKeyInfoLen entry) {
  CheckKeyLength(entry.keyword);
  entries_.push_back(std::move(entry));
  // Outside an update each added entry refolds all the others too: 100 single adds fold 5050
  // entries, against 100 inside BeginUpdate/EndUpdate.
  Changed();
  return GetCount() - 1;
}

std::int32_t TKeywordList::AddKeyWord(const std::string& keyword, TWordOptions options, TLexmFontStyles style,
                                      std::int32_t context, std::int16_t cursor, std::int32_t background,
                                      std::int32_t foreground) {
  TKeyInfoLen entry;
  entry.keyword = keyword;
  entry.info = {options, style, context, cursor, background, foreground};
  return AddEntry(std::move(entry));
}

void TKeywordList::Delete(std::int32_t i) {
  Entry(i);
  entries_.erase(entries_.begin() + i);
  Changed();
}

void TKeywordList::Clear() {
  entries_.clear();
  Changed();
}

void TKeywordList::Assign(const TKeywordList& source) {
  if (&source == this) return;
  // The case type is not copied, so the folded keys taken from the source have to be made again by
  // this list's own type, which EndUpdate does.
  BeginUpdate();
  entries_ = source.entries_;
  EndUpdate();
}

void TKeywordList::BeginUpdate() { ++updateCount_; }

void TKeywordList::EndUpdate() {
  // Updates nest, and only the call that brings the count back to 0 recomputes. A call without a
  // matching BeginUpdate does nothing.
  if (updateCount_ > 0 && --updateCount_ == 0) Recompute();
}

void TKeywordList::setUpperCaseType(TlxUpperCase type) {
  if (type == upperCaseType_) return;
  upperCaseType_ = type;
  Changed();
}

void TKeywordList::Changed() {
  if (updateCount_ == 0) Recompute();
}

void TKeywordList::Recompute() {
  // An empty list keeps these starting values: all match case, longest 0.
  allMatchCase_ = true;
  longest_ = 0;
  for (TKeyInfoLen& entry : entries_) {
    const bool matchCase = entry.info.options & woMatchCase;
    entry.folded = matchCase ? entry.keyword : lxFolded(entry.keyword, upperCaseType_);
    entry.length = static_cast<std::int32_t>(entry.keyword.size());
    allMatchCase_ = allMatchCase_ && matchCase;
    longest_ = std::max(longest_, entry.length);
  }
}

void TKeywordList::Refill(const std::function<void()>& fill) {
  BeginUpdate();
  // The destructor closes the update even when fill throws; otherwise the count would stay above 0
  // and later changes would never be folded.
  struct EndOnExit {
    TKeywordList& list;
    ~EndOnExit() { list.EndUpdate(); }
  } end{*this};
  entries_.clear();
  fill();
}

void TKeywordList::LoadFromIniStrings(const TStringList& lines) {
  Refill([&] {
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
      auto line = TIniKeyLine::Parse(lines.Strings(i));
      if (!line) continue;
      TKeyInfoLen entry;
      entry.keyword = line->Key();
      // The calls to Next follow the order of the fields in the line, so they must not be
      // reordered.
      entry.info.options = static_cast<TWordOptions>(line->Next());
      entry.info.style = static_cast<TLexmFontStyles>(line->Next());
      entry.info.context = line->Next();
      entry.info.cursor = static_cast<std::int16_t>(line->Next());
      entry.info.background = line->Next();
      entry.info.foreground = line->Next();
      // The line form holds two reserved values, which may be absent; the third stays 0.
      for (int r = 0; r < 2 && line->HasMore(); ++r) entry.reserved[r] = line->Next();
      CheckKeyLength(entry.keyword);
      entries_.push_back(std::move(entry));
    }
  });
}

void TKeywordList::SaveToIniStrings(TStringList& lines) const {
  lines.Clear();
  for (const TKeyInfoLen& entry : entries_) {
    std::string line = entry.keyword + "=";
    // The fields differ in type, and a braced list needs a single one, hence the widening.
    for (const std::int64_t n : {std::int64_t{entry.info.options}, std::int64_t{entry.info.style},
                                 std::int64_t{entry.info.context}, std::int64_t{entry.info.cursor},
                                 std::int64_t{entry.info.background}, std::int64_t{entry.info.foreground},
                                 std::int64_t{entry.reserved[0]}, std::int64_t{entry.reserved[1]}}) {
      AppendIniNumber(line, n);
    }
    lines.Add(line);
  }
}
