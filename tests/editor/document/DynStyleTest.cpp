/*
 * Checks how a style set over a range changes the attribute records of paragraphs. A record holds
 * from its offset on until the next one, and each paragraph also has a start attribute for what is
 * in force at its beginning. The tests place navigators at the ends of a range, call SetDynStyleP,
 * and compare the records, written as offset:context, or ask a navigator for the context at a
 * position.
 */
#include "editor/document/DynStyle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/document/StoreText.h"

namespace {

DynInfoRec Styled(std::uint8_t style, std::int32_t context) {
  DynInfoRec rec;
  rec.style = style;
  rec.context = context;
  return rec;
}

TEST(DynStyle, PlainInsideAKeywordLetsTheKeywordResumeAfterIt) {
  TParagraphsList store;
  LoadText(store, "abcdefghij");
  TLexmNavigator a(store);
  a.AddDyn(Styled(0xC1, 7));
  TLexmNavigator b(store);
  a.SetPos(3);
  b.SetPos(6);
  // The ends are passed in reverse, 6 before 3, and the result is the same as for an ordered
  // range. The record at 6 brings context 7 back for the rest of the keyword.
  SetDynStyleP(store, b, a, DynInfoRec{}, false, false);
  EXPECT_EQ(ParAttributes(store, 0), "start:0 0:7 3:0 6:7");
  TLexmNavigator probe(store);
  for (const auto& [pos, context] : {std::pair{2, 7}, std::pair{4, 0}, std::pair{7, 7}}) {
    probe.SetPos(pos);
    EXPECT_EQ(probe.GetContext(), context) << pos;
  }
}

TEST(DynStyle, ARangeOverParagraphsSharesItsAttributeAndReplacesWhatWasInside) {
  TParagraphsList store;
  LoadText(store, "abcd\nefgh\nijkl");
  TLexmNavigator at(store);
  // A paragraph break counts as two positions, so 7 is offset 1 of the second paragraph, and 14
  // below is offset 2 of the third.
  at.SetPos(7);
  at.AddDyn(Styled(0x80, 5));  // inside the range: goes, and resumes at its end
  TLexmNavigator a(store);
  TLexmNavigator b(store);
  a.SetPos(2);
  b.SetPos(14);
  // Cleared first, so that the last paragraph checked below can only come from this call.
  store.ModLastPar = -1;
  SetDynStyleP(store, a, b, Styled(lxfsBold, 9), true, true);
  EXPECT_EQ(ParAttributes(store, 0), "start:0 2:9");
  EXPECT_EQ(ParAttributes(store, 1), "start:9");
  EXPECT_EQ(ParAttributes(store, 2), "start:9 2:5");
  // Both paragraphs point to one start attribute, whose offset field serves as its reference
  // count.
  EXPECT_EQ(GetStartDynAttrib(store.getParPointers(1)), GetStartDynAttrib(store.getParPointers(2)));
  EXPECT_EQ(GetStartDynAttrib(store.getParPointers(1))->offset, 2);  // two references
  EXPECT_EQ(store.ModFirstPar, 0);
  EXPECT_EQ(store.ModLastPar, 2);
}

TEST(DynStyle, ApplyingOnPlainTextEndsWithAPlainRecord) {
  TParagraphsList store;
  LoadText(store, "abcdef");
  TLexmNavigator a(store);
  TLexmNavigator b(store);
  a.SetPos(1);
  b.SetPos(3);
  SetDynStyleP(store, a, b, Styled(lxfsItalic, 4), true, false);
  EXPECT_EQ(ParAttributes(store, 0), "start:0 1:4 3:0");
  // The stored style has the bit 0x80 set besides the italic flag that was passed in.
  EXPECT_EQ((*GetDynArray(store.getParPointers(0)))[0].style, 0x80 | lxfsItalic);
}

// A range that holds no text changes no text's attribute: what was in force goes on after the
// new record at the same offset, up to the paragraph's end, as the next paragraph starts.
TEST(DynStyle, AnEmptyRangeLeavesInForceWhatWas) {
  const struct {
    const char* name;
    bool keyword;  // a keyword's attribute from offset 0 on
    bool apply;
    const char* attributes;
    std::int32_t context;  // in force after the range
  } cases[] = {
      {"applied on plain text", false, true, "start:0 5:9 5:0", 0},
      {"applied inside a keyword", true, true, "start:0 0:7 5:9 5:7", 7},
      {"made plain inside a keyword", true, false, "start:0 0:7 5:0 5:7", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TParagraphsList store;
    LoadText(store, "abcdefghij\nklm");
    TLexmNavigator a(store);
    if (c.keyword) a.AddDyn(Styled(0xC1, 7));
    TLexmNavigator b(store);
    a.SetPos(5);
    b.SetPos(5);
    // When c.apply is false the passed record is not used: the range gets context 0, not 9.
    SetDynStyleP(store, a, b, Styled(lxfsBold, 9), c.apply, false);
    EXPECT_EQ(ParAttributes(store, 0), c.attributes);
    TLexmNavigator probe(store);
    // Position 6 lies within the text, and 10 is the end of the ten-character paragraph.
    for (const std::int32_t pos : {6, 10}) {
      probe.SetPos(pos);
      EXPECT_EQ(probe.GetContext(), c.context) << pos;
    }
  }
}

}  // namespace
