/*
 * Keeps the start/stop pairs, with each pair folded and linked to an earlier equal one at the
 * moment it is added. Loading from ini lines therefore goes through AddStartStopKey for every pair
 * and afterwards fills in what that method takes no parameter for. Adding a pair also marks the
 * list as not prepared, so that the separator rules are derived again.
 */
#include "editor/keywords/StartStopKeyList.h"

#include <algorithm>

#include "editor/keywords/IniKeyLine.h"

const StartStopInfo& TStartStopKeyList::Item(std::int32_t i) const {
  CheckListIndex(i, Count());
  return pairs_[static_cast<std::size_t>(i)];
}

// Writing keys or options through this reference does not refold them, nor does it update the
// lengths or earlierPair.
StartStopInfo& TStartStopKeyList::Item(std::int32_t i) {
  CheckListIndex(i, Count());
  return pairs_[static_cast<std::size_t>(i)];
}

// One woMatchCase option governs both keys of the pair.
void TStartStopKeyList::Fold(StartStopInfo& pair) const {
  const bool matchCase = pair.info.options & woMatchCase;
  pair.startFolded = matchCase ? pair.startKey : lxFolded(pair.startKey, upperCaseType_);
  pair.stopFolded = matchCase ? pair.stopKey : lxFolded(pair.stopKey, upperCaseType_);
}

std::int32_t TStartStopKeyList::AddStartStopKey(const std::string& startKey, const std::string& stopKey,
                                                TWordOptions options, TLexmFontStyles style, std::int32_t context,
                                                std::int16_t cursor, std::int32_t background,
                                                std::int32_t foreground, bool parStop) {
  CheckKeyLength(startKey);
  CheckKeyLength(stopKey);
  StartStopInfo pair;
  pair.info = {options, style, context, cursor, background, foreground};
  pair.startKey = startKey;
  pair.stopKey = stopKey;
  pair.startLength = static_cast<std::int16_t>(startKey.size());
  pair.stopLength = static_cast<std::int16_t>(stopKey.size());
  longestStart_ = std::max(longestStart_, pair.startLength);
  longestStop_ = std::max(longestStop_, pair.stopLength);
  // A paragraph break that ends a range counts as a stop key of 2 characters.
  if (parStop) longestStop_ = std::max<std::int16_t>(longestStop_, 2);
  // Folding has to come before the search below, which compares folded start keys.
  Fold(pair);
  // The new pair is not in the list yet, so it cannot find itself. The search stops at the lowest
  // index: if pairs 0, 1 and 2 share options and start key, both 1 and 2 point to 0.
  for (std::int32_t i = 0; i < Count(); ++i) {
    const StartStopInfo& earlier = pairs_[static_cast<std::size_t>(i)];
    if (earlier.info.options == options && earlier.startFolded == pair.startFolded) {
      pair.earlierPair = i;
      break;
    }
  }
  pair.rangeOptions = parStop ? ssoParStop : 0;
  pairs_.push_back(std::move(pair));
  // The new pair's separator flags are still at their defaults.
  prepared_ = false;
  return Count() - 1;
}

void TStartStopKeyList::Clear() {
  pairs_.clear();
  // Clearing keeps the capacity, so this asks for the memory back before room for two pairs is
  // reserved.
  pairs_.shrink_to_fit();
  pairs_.reserve(2);
}

void TStartStopKeyList::setUpperCaseType(TlxUpperCase type) {
  if (type == upperCaseType_) return;
  upperCaseType_ = type;
  // Matching-case pairs come out unchanged, as their folded keys are the keys themselves.
  for (StartStopInfo& pair : pairs_) Fold(pair);
}

void TStartStopKeyList::LoadFromIniStrings(const TStringList* lines) {
  // Null leaves the present pairs alone, whereas an empty list of lines clears them.
  if (lines == nullptr) return;
  Clear();
  for (std::int32_t i = 0; i < lines->Count(); ++i) {
    auto line = TIniKeyLine::Parse(lines->Strings(i));
    if (!line) continue;
    const std::string& keys = line->Key();
    // The first bar separates the keys: "(*|*)" gives start "(*" and stop "*)". Without a bar the
    // whole text is the start key and the stop key is empty.
    const std::size_t bar = keys.find('|');
    const std::string start = bar == std::string::npos ? keys : keys.substr(0, bar);
    const std::string stop = bar == std::string::npos ? std::string() : keys.substr(bar + 1);
    const auto options = static_cast<TWordOptions>(line->Next());
    const auto style = static_cast<TLexmFontStyles>(line->Next());
    const std::int32_t context = line->Next();
    const auto cursor = static_cast<std::int16_t>(line->Next());
    const std::int32_t background = line->Next();
    const std::int32_t foreground = line->Next();
    const std::int32_t rangeOptions = line->Next();
    std::int32_t reserved[2] = {};
    for (int r = 0; r < 2 && line->HasMore(); ++r) reserved[r] = line->Next();
    const std::int32_t k = AddStartStopKey(start, stop, options, style, context, cursor, background, foreground,
                                           rangeOptions & ssoParStop);
    // Taken only after the add, since growing the vector can move the pairs and would invalidate
    // an earlier reference.
    StartStopInfo& pair = pairs_[static_cast<std::size_t>(k)];
    // The add records only ssoParStop. With range options 5 it stores 1, and this line restores
    // the full 5.
    pair.rangeOptions = static_cast<TssOptions>(rangeOptions);
    pair.reserved[0] = reserved[0];
    pair.reserved[1] = reserved[1];
  }
}

void TStartStopKeyList::SaveToIniStrings(TStringList& lines) const {
  lines.Clear();
  for (const StartStopInfo& pair : pairs_) {
    std::string line = pair.startKey + "|" + pair.stopKey + "=";
    // Same field order as the loader reads; the third reserved value has no place in this form.
    for (const std::int64_t n : {std::int64_t{pair.info.options}, std::int64_t{pair.info.style},
                                 std::int64_t{pair.info.context}, std::int64_t{pair.info.cursor},
                                 std::int64_t{pair.info.background}, std::int64_t{pair.info.foreground},
                                 std::int64_t{pair.rangeOptions}, std::int64_t{pair.reserved[0]},
                                 std::int64_t{pair.reserved[1]}}) {
      AppendIniNumber(line, n);
    }
    lines.Add(line);
  }
}
