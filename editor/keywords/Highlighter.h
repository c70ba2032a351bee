#pragma once
// The base of an application's own syntax highlighter. The highlighting asks it for what the
// key lists do not cover; a hook that finds something inserts its attribute records through
// the navigators and returns true exactly when it changed them. The base finds nothing.

#include <cstdint>

class TLexmNavigator;

class TLexmHighlighter {
 public:
  virtual ~TLexmHighlighter() = default;
  // Called at the start of every keyword pass.
  virtual bool ApplyKeywordsList(TLexmNavigator& /*startNav*/, TLexmNavigator& /*stopNav*/,
                                 std::int32_t /*keywordCount*/) {
    return false;
  }
  // Asked for a range start when the pairs found none between nav and stopNav.
  virtual bool FindStart(TLexmNavigator& /*nav*/, TLexmNavigator& /*stopNav*/, std::int32_t /*pairCount*/) {
    return false;
  }
  // Asked for the stop of a range the highlighter opened itself.
  virtual bool FindStop(TLexmNavigator& /*nav*/, TLexmNavigator& /*stopNav*/, std::int32_t /*pairCount*/) {
    return false;
  }
  virtual bool FixRange(TLexmNavigator& /*start*/, TLexmNavigator& /*stop*/, std::int32_t /*pairCount*/,
                        std::int32_t /*keywordCount*/) {
    return false;
  }
};
