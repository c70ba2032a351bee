#include "editor/search/TextSearch.h"

#include <string_view>

#include "editor/document/ParAccessors.h"

namespace {

class ParagraphMatcher {
 public:
  ParagraphMatcher(const TLexmSearchSetup& setup, const std::string& needle, bool matchCase, bool wholeWords)
      : setup_(setup),
        matchCase_(matchCase),
        wholeWords_(wholeWords),
        needle_(matchCase ? needle : lxFolded(needle, setup.upperCaseType)) {}

  void Load(const ParInfo* par) {
    const std::int32_t length = GetParLength(par);
    hay_.assign(length > 0 ? par->text : "", static_cast<std::size_t>(length));
    if (!matchCase_) lxFoldText(hay_, setup_.upperCaseType);
  }

  // The first occurrence starting at or after from; -1 when none.
  std::int32_t First(std::int32_t from) const {
    for (std::size_t at = hay_.find(needle_, static_cast<std::size_t>(from)); at != std::string::npos;
         at = hay_.find(needle_, at + 1)) {
      if (IsWhole(at)) return static_cast<std::int32_t>(at);
    }
    return -1;
  }

  // The last occurrence starting before before; -1 when none.
  std::int32_t Last(std::int32_t before) const {
    if (before <= 0) return -1;
    for (std::size_t at = hay_.rfind(needle_, static_cast<std::size_t>(before - 1)); at != std::string::npos;
         at = at == 0 ? std::string::npos : hay_.rfind(needle_, at - 1)) {
      if (IsWhole(at)) return static_cast<std::int32_t>(at);
    }
    return -1;
  }

 private:
  bool IsSeparator(char c) const { return setup_.separators.test(static_cast<unsigned char>(c)); }
  bool IsWhole(std::size_t at) const {
    if (!wholeWords_) return true;
    const std::size_t end = at + needle_.size();
    return (at == 0 || IsSeparator(hay_[at - 1])) && (end == hay_.size() || IsSeparator(hay_[end]));
  }

  const TLexmSearchSetup& setup_;
  bool matchCase_;
  bool wholeWords_;
  std::string needle_;
  std::string hay_;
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
