#include "editor/search/TextSearch.h"

#include <algorithm>
#include <string_view>

#include "editor/document/ParAccessors.h"

namespace {

// A paragraph is folded a window at a time, going away from the start offset, the windows
// doubling up to a bound: a find costs what lies between the start and the occurrence, not
// the whole paragraph, and the folded copy stays small.
constexpr std::int64_t kLargestSearchWindow = std::int64_t{1} << 20;

class ParagraphMatcher {
 public:
  ParagraphMatcher(const TLexmSearchSetup& setup, const std::string& needle, bool matchCase, bool wholeWords)
      : setup_(setup),
        matchCase_(matchCase),
        wholeWords_(wholeWords),
        needle_(matchCase ? needle : lxFolded(needle, setup.upperCaseType)) {}

  void Load(const ParInfo* par) {
    const std::int32_t length = GetParLength(par);
    text_ = length > 0 ? std::string_view(par->text, static_cast<std::size_t>(length)) : std::string_view();
  }

  // The first occurrence starting at or after from; -1 when none.
  std::int32_t First(std::int32_t from) {
    const auto length = static_cast<std::int64_t>(text_.size());
    const auto n = static_cast<std::int64_t>(needle_.size());
    std::int64_t window = kFirstSearchWindow;
    // Each window holds the candidates starting in [start, start + window) and the n - 1
    // characters the last of them reaches further.
    for (std::int64_t start = from; start + n <= length; start += window, window = NextWindow(window)) {
      const std::string_view hay = Window(start, std::min(length, start + window + n - 1));
      for (std::size_t at = hay.find(needle_); at != std::string_view::npos; at = hay.find(needle_, at + 1)) {
        const std::int64_t found = start + static_cast<std::int64_t>(at);
        if (IsWhole(found)) return static_cast<std::int32_t>(found);
      }
    }
    return -1;
  }

  // The last occurrence starting before before; -1 when none.
  std::int32_t Last(std::int32_t before) {
    const auto length = static_cast<std::int64_t>(text_.size());
    const auto n = static_cast<std::int64_t>(needle_.size());
    std::int64_t window = kFirstSearchWindow;
    // Each window holds the candidates starting in [stop - window, stop) and the n - 1
    // characters the last of them reaches further.
    for (std::int64_t stop = std::min<std::int64_t>(before, length - n + 1); stop > 0;
         stop -= window, window = NextWindow(window)) {
      const std::int64_t start = std::max<std::int64_t>(stop - window, 0);
      const std::string_view hay = Window(start, stop - 1 + n);
      for (std::size_t at = hay.rfind(needle_, static_cast<std::size_t>(stop - 1 - start)); at != std::string_view::npos;
           at = at == 0 ? std::string_view::npos : hay.rfind(needle_, at - 1)) {
        const std::int64_t found = start + static_cast<std::int64_t>(at);
        if (IsWhole(found)) return static_cast<std::int32_t>(found);
      }
    }
    return -1;
  }

 private:
  static std::int64_t NextWindow(std::int64_t window) { return std::min(2 * window, kLargestSearchWindow); }

  // The text [from, to), folded unless the case must match.
  std::string_view Window(std::int64_t from, std::int64_t to) {
    const std::string_view raw = text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    if (matchCase_) return raw;
    folded_.assign(raw);
    lxFoldText(folded_, setup_.upperCaseType);
    return folded_;
  }
  // The character at i as the folded text holds it.
  char At(std::int64_t i) const {
    const char c = text_[static_cast<std::size_t>(i)];
    if (matchCase_) return c;
    std::string one(1, c);
    lxFoldText(one, setup_.upperCaseType);
    return one[0];
  }
  bool IsSeparator(char c) const { return setup_.separators.test(static_cast<unsigned char>(c)); }
  bool IsWhole(std::int64_t at) const {
    if (!wholeWords_) return true;
    const std::int64_t end = at + static_cast<std::int64_t>(needle_.size());
    return (at == 0 || IsSeparator(At(at - 1))) &&
           (end == static_cast<std::int64_t>(text_.size()) || IsSeparator(At(end)));
  }

  const TLexmSearchSetup& setup_;
  bool matchCase_;
  bool wholeWords_;
  std::string needle_;
  std::string_view text_;
  std::string folded_;
};

}  // namespace

bool FindTextP(TParagraphsList& store, const TLexmSearchSetup& setup, TLexmSelection& selection,
               const std::string& text, bool forward, bool matchCase, bool wholeWords, bool fromEdge) {
  if (text.empty() || store.Count() == 0) return false;
  ParagraphMatcher matcher(setup, text, matchCase, wholeWords);
  std::int32_t par = 0;
  std::int32_t offset = 0;
  if (fromEdge) {
    par = forward ? 0 : store.Count() - 1;
    offset = forward ? 0 : GetParLength(store.getParPointers(par));
  } else {
    TLexmNavigator nav(store);
    nav.SetPos(selection.start);
    par = nav.GetParNb();
    offset = nav.GetOffset();
  }
  for (; par >= 0 && par < store.Count(); par += forward ? 1 : -1) {
    const ParInfo* info = store.getParPointers(par);
    matcher.Load(info);
    const std::int32_t found = forward ? matcher.First(offset) : matcher.Last(offset);
    if (found >= 0) {
      const std::int32_t start = info->absOffset + found;
      const auto length = static_cast<std::int32_t>(text.size());
      selection = forward ? TLexmSelection{start + length, -length} : TLexmSelection{start, length};
      return true;
    }
    offset = forward ? 0 : INT32_MAX;
  }
  return false;
}
