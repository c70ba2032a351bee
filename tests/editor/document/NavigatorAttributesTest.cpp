/*
 * Exercises a navigator over attribute records that are stored per paragraph, each with an offset
 * inside its paragraph. The fixture loads one text and adds three records through a navigator; the
 * tests then read the arrays straight from the store or move fresh navigators over them. What they
 * pin down is the difference between standing before a record and having passed it, since the
 * record count and the context depend on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/document/Navigator.h"
#include "tests/editor/document/StoreText.h"

namespace {

// The records differ only in their context, so a context read back tells which record is in force.
DynInfoRec BoldKeyword(std::int32_t context) {
  DynInfoRec rec;
  rec.style = 0xC0 | lxfsBold;
  rec.context = context;
  return rec;
}

// Paragraphs "abcdef", "ghij", "" and "klmn" (at 0, 8, 14 and 16), with attributes at b
// and e (context 1 and 2) and at l (context 3).
class Attributes : public testing::Test {
 protected:
  void SetUp() override {
    LoadText(store, "abcdef\nghij\n\nklmn");
    TLexmNavigator nav(store);
    for (const auto& [pos, context] : {std::pair{1, 1}, std::pair{4, 2}, std::pair{17, 3}}) {
      nav.SetPos(pos);
      nav.AddDyn(BoldKeyword(context));
    }
  }
  std::vector<std::int32_t> Offsets(std::int32_t par) {
    std::vector<std::int32_t> out;
    // A paragraph without records may have no array at all, which reads here as an empty list.
    if (const TDynInfoArray* dyns = GetDynArray(store.getParPointers(par))) {
      for (const DynInfoRec& d : *dyns) out.push_back(d.offset);
    }
    return out;
  }
  TParagraphsList store;
};

TEST_F(Attributes, AddedRecordsAreInForceAtTheNavigator) {
  EXPECT_EQ(Offsets(0), (std::vector<std::int32_t>{1, 4}));
  EXPECT_EQ(Offsets(3), (std::vector<std::int32_t>{1}));
  TLexmNavigator nav(store);
  struct Case {
    std::int32_t pos, dynNb, context;
  };
  // A record takes effect only to the right of its offset: position 1 still counts none, position
  // 2 counts one. The count restarts in each paragraph, so position 9, in "ghij", gives 0.
  for (const Case c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 1, 1}, Case{5, 2, 2}, Case{9, 0, 0}}) {
    nav.SetPos(c.pos);
    EXPECT_EQ(nav.GetDynNb(), c.dynNb) << c.pos;
    EXPECT_EQ(nav.GetContext(), c.context) << c.pos;
  }
}

TEST_F(Attributes, AddThenRemoveAtTheSamePlaceLeavesTheArrayAsItWas) {
  TLexmNavigator nav(store);
  nav.SetPos(4);
  nav.AddDyn(BoldKeyword(9));
  EXPECT_EQ(Offsets(0), (std::vector<std::int32_t>{1, 4, 4}));
  TLexmNavigator at(store);  // located afresh: the new record is the first at 4
  at.SetPos(4);
  at.RemoveDyn();
  EXPECT_EQ(Offsets(0), (std::vector<std::int32_t>{1, 4}));
  // The offsets alone can't tell which of the two records at 4 went. Context 2 beyond it shows
  // that the one with context 9 was removed.
  nav.SetPos(2);
  EXPECT_EQ(nav.GetContext(), 1);
  nav.SetPos(5);
  EXPECT_EQ(nav.GetContext(), 2);
}

TEST_F(Attributes, RemovingARecordElsewhereIsAnInternalError) {
  TLexmNavigator nav(store);
  nav.SetPos(2);
  EXPECT_THROW(nav.RemoveDyn(), Exception);
  EXPECT_EQ(Offsets(0).size(), 2u);
}

TEST_F(Attributes, RightOfAndAdvancePassRecordsAtTheOffset) {
  TLexmNavigator nav(store);
  nav.SetPos(1);
  EXPECT_EQ(nav.GetDynNb(), 0);
  // The first call passes the record at 1. The second finds the next record at 4, not at the
  // current offset, and returns false.
  EXPECT_TRUE(nav.AdvanceDyn());
  EXPECT_EQ(nav.GetContext(), 1);
  EXPECT_FALSE(nav.AdvanceDyn());
  nav.SetPos(4);
  nav.RightOfDyn();
  EXPECT_EQ(nav.GetDynNb(), 2);
}

TEST_F(Attributes, NextAndPreviousWalkAcrossParagraphs) {
  TLexmNavigator nav(store);
  // Each stop is packed as position times ten plus context: position 4 with context 2 gives 42.
  std::vector<std::int32_t> forward;
  while (nav.NextDyn()) forward.push_back(nav.GetPos() * 10 + nav.GetContext());
  EXPECT_EQ(forward, (std::vector<std::int32_t>{11, 42, 173}));
  // The walk back starts where the forward walk ended, at 17, so 173 is not reported a second
  // time.
  std::vector<std::int32_t> back;
  while (nav.PreviousDyn()) back.push_back(nav.GetPos() * 10 + nav.GetContext());
  EXPECT_EQ(back, (std::vector<std::int32_t>{42, 11}));
}

TEST_F(Attributes, ForwardAndBackStopAtTheLimit) {
  TLexmNavigator nav(store);
  nav.SetPos(5);
  // The next record is at 17, beyond the limit 14, so the navigator stays at 5. The limit is
  // inclusive: 17 itself succeeds below.
  EXPECT_FALSE(nav.ForwardToDyn(14));
  EXPECT_EQ(nav.GetPos(), 5);
  EXPECT_TRUE(nav.ForwardToDyn(17));
  EXPECT_EQ(nav.GetPos(), 17);
  EXPECT_EQ(nav.GetDynNb(), 0);  // before the record, not passed
  nav.SetPos(9);
  EXPECT_FALSE(nav.BackToDyn(5));
  EXPECT_TRUE(nav.BackToDyn(4));
  EXPECT_EQ(nav.GetPos(), 4);
  // One record, the one at 1, lies behind the navigator; it stands before the record at 4.
  EXPECT_EQ(nav.GetDynNb(), 1);
}

}  // namespace
