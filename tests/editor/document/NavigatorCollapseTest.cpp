/*
 * Checks how collapsible ranges, stored as attribute records over whole paragraphs, hide and show
 * paragraphs. Ranges are laid with SetDynStyleP between two navigators, then collapsed or expanded
 * by a navigator placed inside or outside them. The outcome is read from the hidden flag of each
 * paragraph, drawn as a string, and BrokenInvariant gives an empty string when the store still
 * agrees with itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/document/DynStyle.h"
#include "tests/editor/document/StoreInvariants.h"
#include "tests/editor/document/StoreText.h"

namespace {

// Which paragraphs are hidden: "..hh..." for paragraphs 0..n - 1.
std::string Hidden(const TParagraphsList& store) {
  std::string out;
  for (std::int32_t p = 0; p < store.Count(); ++p) out += (store.getParPointers(p)->state & lxpHidden) ? 'h' : '.';
  return out;
}

// Paragraphs p0..p6 at 0, 4, 8, ...; collapsible ranges are laid over whole paragraphs.
class CollapsibleRanges : public testing::Test {
 protected:
  void SetUp() override { LoadText(store, "p0\np1\np2\np3\np4\np5\np6"); }
  // The end is exclusive and is given as the start of the paragraph after the range: 4 to 16
  // covers p1 to p3, as p4 starts at 16.
  void MakeRange(std::int32_t from, std::int32_t to) {
    DynInfoRec rec;
    rec.style = kDynOwnsAttributes;
    rec.level = -1;
    rec.collapseState = lxdCollapsible;
    TLexmNavigator a(store);
    TLexmNavigator b(store);
    a.SetPos(from);
    b.SetPos(to);
    SetDynStyleP(store, a, b, rec, true, false);
  }
  // Runs one operation through a navigator of its own, so nothing but the store carries over from
  // one call to the next. The result tells whether the operation did anything.
  bool At(std::int32_t pos, bool (TLexmNavigator::*operation)(), const TLexmNavLayout* layout = nullptr) {
    TLexmNavigator nav(store, nullptr, layout);
    nav.SetPos(pos);
    return (nav.*operation)();
  }
  TParagraphsList store;
};

TEST_F(CollapsibleRanges, CollapseHidesAllButTheFirstParagraphAndExpandShowsThemAgain) {
  MakeRange(4, 16);  // p1..p3
  struct Step {
    const char* name;
    std::int32_t pos;
    bool (TLexmNavigator::*operation)();
    bool acted;
    const char* hidden;
  };
  // The steps build on each other, so their order matters. Position 5 is inside p1, the paragraph
  // that stays visible, and 17 is inside p4, just past the range.
  const Step steps[] = {
      {"collapse at the range's start", 5, &TLexmNavigator::Collapse, true, "..hh..."},
      {"collapse again", 5, &TLexmNavigator::Collapse, false, "..hh..."},
      {"expand outside the range", 1, &TLexmNavigator::Expand, false, "..hh..."},
      {"expand at the range's start", 5, &TLexmNavigator::Expand, true, "......."},
      {"expand again", 5, &TLexmNavigator::Expand, false, "......."},
      {"collapse outside the range", 17, &TLexmNavigator::Collapse, false, "......."},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(At(s.pos, s.operation), s.acted) << s.name;
    EXPECT_EQ(Hidden(store), s.hidden) << s.name;
    EXPECT_EQ(BrokenInvariant(store), "") << s.name;
  }
}

TEST_F(CollapsibleRanges, CollapseRefusesWithWordWrapOrAnotherAlignment) {
  MakeRange(4, 16);
  TLexmNavLayout wrapped;
  wrapped.wordWrap = true;
  TLexmNavLayout centred;
  centred.alignment = lxaCenter;
  // Each layout differs from the default in one setting, so either setting is enough to make
  // Collapse refuse and leave the paragraphs shown.
  for (const TLexmNavLayout* layout : {&wrapped, &centred}) {
    EXPECT_FALSE(At(5, &TLexmNavigator::Collapse, layout));
    EXPECT_EQ(Hidden(store), ".......");
  }
}

TEST_F(CollapsibleRanges, ExpandAllLevelsOpensTheRangeAroundTheNavigatorAndTheRangesAroundIt) {
  MakeRange(4, 24);  // p1..p5
  MakeRange(8, 12);  // p2, inside
  MakeRange(16, 20);  // p4, inside
  // The inner ranges are collapsed while their paragraphs are still visible, the outer one last.
  // It then hides p2 to p5 and leaves p0, p1 and p6, hence three visible lines.
  At(9, &TLexmNavigator::Collapse);
  At(17, &TLexmNavigator::Collapse);
  At(5, &TLexmNavigator::Collapse);
  EXPECT_EQ(Hidden(store), "..hhhh.");
  EXPECT_EQ(store.VisibleLineCount, 3);
  // From p3, after the first inner range: the way back passes that range's start first.
  EXPECT_TRUE(At(13, &TLexmNavigator::ExpandAllLevels));
  EXPECT_EQ(Hidden(store), ".......");
  EXPECT_EQ(BrokenInvariant(store), "");
  // Position 1 is in p0, before the first range, so there is nothing to open.
  EXPECT_FALSE(At(1, &TLexmNavigator::ExpandAllLevels));  // outside every range
}

TEST_F(CollapsibleRanges, ReplacingTextInsideACollapsedRangeOpensIt) {
  MakeRange(4, 16);
  At(5, &TLexmNavigator::Collapse);
  EXPECT_EQ(Hidden(store), "..hh...");
  // p2 starts at 8, so 9 to 10 is its digit and "p2" becomes "pX". The edit itself opens the
  // range; no Expand is called.
  Replace(store, 9, 10, "X");  // in p2, hidden
  EXPECT_EQ(Hidden(store), ".......");
  EXPECT_EQ(ParText(store, 2), "pX");
  EXPECT_EQ(BrokenInvariant(store), "");
}

}  // namespace
