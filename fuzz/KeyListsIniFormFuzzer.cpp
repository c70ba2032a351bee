// The key lists' INI-line form on any text, split into lines as a text file is: a load ends
// in the conversion error of a malformed or overlong entry, and whatever a successful load
// holds saves, loads again and saves to the same lines.
#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "editor/keywords/KeywordList.h"
#include "editor/keywords/StartStopKeyList.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/objects/StringList.h"

namespace {

TStringList LinesOf(std::string_view text) {
  TStringList lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.Add(std::string(line));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

bool SameLines(const TStringList& a, const TStringList& b) {
  if (a.Count() != b.Count()) return false;
  for (std::int32_t i = 0; i < a.Count(); ++i) {
    if (a.Strings(i) != b.Strings(i)) return false;
  }
  return true;
}

// Loads the lines into a fresh list, saves it, and checks that the saved lines come back.
template <typename List, typename Load>
void CheckRoundTrip(const TStringList& lines, Load load) {
  List list;
  try {
    load(list, lines);
  } catch (const EConvertError&) {
    return;
  }
  TStringList saved;
  list.SaveToIniStrings(saved);
  List reloaded;
  try {
    load(reloaded, saved);
  } catch (const EConvertError&) {
    FuzzCheck(false, "saved lines do not load again");
  }
  TStringList resaved;
  reloaded.SaveToIniStrings(resaved);
  FuzzCheck(SameLines(saved, resaved), "reloaded lines save differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const TStringList lines = LinesOf(std::string_view(reinterpret_cast<const char*>(data), size));
  CheckRoundTrip<TKeywordList>(lines, [](TKeywordList& list, const TStringList& l) { list.LoadFromIniStrings(l); });
  CheckRoundTrip<TStartStopKeyList>(lines,
                                    [](TStartStopKeyList& list, const TStringList& l) { list.LoadFromIniStrings(&l); });
  return 0;
}
