/*
 * Checks the two sources of character style, the control codes in the text and the attribute
 * records, and how they combine into one effective style. The later tests cover the records
 * themselves: which style bits make their other fields count, and how start attributes are shared
 * between paragraphs by a reference count. That count is kept in the record's offset field, so the
 * tests read offset to follow ownership.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/document/DynInfo.h"
#include "editor/document/ParAccessors.h"
#include "editor/document/StyleCodes.h"

namespace {

TEST(StyleCodes, EachCodeTogglesItsBit) {
  struct Case {
    unsigned char code;
    TLexmFontStyles bit;
  };
  for (const Case c : {Case{1, lxfsItalic}, Case{2, lxfsBold}, Case{3, lxfsHighlight}, Case{4, lxfsAltFont},
                       Case{21, lxfsUnderline}, Case{5, 0}, Case{9, 0}, Case{'a', 0}}) {
    EXPECT_EQ(XORStyleCode(0, c.code), c.bit) << int(c.code);
    // A second toggle clears the bit: code 2 takes lxfsBold back to 0, while 5, which is no code,
    // leaves 0 as it was.
    EXPECT_EQ(XORStyleCode(c.bit, c.code), c.bit == 0 ? c.bit : 0) << int(c.code);
  }
}

TEST(StyleCodes, StripCodesKeepsEveryOtherCharacter) {
  std::string all;
  std::string kept;
  for (int c = 0; c < 256; ++c) {
    // NUL is included, so the stripping must go by length and not stop at a terminator. Five of
    // the 256 characters are dropped.
    all += static_cast<char>(c);
    if (!(c >= 1 && c <= 4) && c != 21) kept += static_cast<char>(c);
  }
  EXPECT_EQ(StripCodes(all), kept);
}

TEST(StyleCodes, EffectiveStyleOfAnAttributeOrOfTheCodes) {
  EXPECT_EQ(AttrToExtFontStyles(0, 0x99, 0), 0x81);  // strike-out and highlight: wavy underline
  // Without bit 0x08 there is no wavy case: 0x10 and 0x01 stay, and 0x80, which only marks the
  // attribute as set, is dropped.
  EXPECT_EQ(AttrToExtFontStyles(0, 0x91, 0), 0x11);
  EXPECT_EQ(AttrToExtFontStyles(lxfsBold, 0xC2, lxfsItalic), 0x02);  // the attribute wins
  // With 0x80 clear the attribute is ignored and the other two styles are XORed: bold cancels
  // bold, and italic remains.
  EXPECT_EQ(AttrToExtFontStyles(lxfsBold, 0x00, lxfsBold | lxfsItalic), lxfsItalic);
}

TEST(DynInfo, DefaultRecordHasNoColoursAndIsNeverFreed) {
  DynInfoRec* def = DefaultDynInfo();
  EXPECT_EQ(def->foreground, -1);
  EXPECT_EQ(def->background, -1);
  EXPECT_EQ(def->style, 0);
  RemoveRef(def);
  RemoveRef(nullptr);
  // The count did not move, so releasing the default or a null pointer is a no-op.
  EXPECT_EQ(def->offset, 0);
}

TEST(DynInfo, LevelContextAndCollapseLevelNeedTheirBits) {
  DynInfoRec rec;
  rec.level = 3;
  rec.context = 77;
  rec.collapseLevel = 2;
  struct Case {
    std::uint8_t style;
    std::int32_t level, context, collapse;
  };
  // Context and collapse level need 0x80; level needs 0x80 and 0x40 together, so 0x40 alone still
  // gives -1.
  for (const Case c : {Case{0x00, -1, 0, 0}, Case{0x80, -1, 77, 2}, Case{0xC0, 3, 77, 2}, Case{0x40, -1, 0, 0}}) {
    rec.style = c.style;
    EXPECT_EQ(DynToLevel(rec), c.level) << int(c.style);
    EXPECT_EQ(DynToContext(rec), c.context) << int(c.style);
    EXPECT_EQ(DynToCollapseLevel(rec), c.collapse) << int(c.style);
  }
}

TEST(DynInfo, StartAttributesAreSharedByCount) {
  ParInfo a{};
  ParInfo b{};
  DynInfoRec keyword;
  keyword.style = 0x80 | lxfsBold;
  // With true the record is copied, so the local keyword is not referenced; with false, as for b
  // below, the given record itself is shared and its count goes up.
  SetStartDynAttrib(&a, &keyword, true);
  DynInfoRec* shared = GetStartDynAttrib(&a);
  ASSERT_NE(shared, &keyword);
  EXPECT_EQ(shared->offset, 1);
  SetStartDynAttrib(&b, shared, false);
  EXPECT_EQ(GetStartDynAttrib(&b), shared);
  EXPECT_EQ(shared->offset, 2);
  RemoveRef(shared);
  EXPECT_EQ(shared->offset, 1);
  // The RemoveRef above dropped a count while a and b both still held the record. Restoring 2
  // keeps the next release from freeing it under b.
  shared->offset = 2;
  SetStartDynAttrib(&a, nullptr, false);  // releases a's reference
  EXPECT_EQ(GetStartDynAttrib(&a), DefaultDynInfo());
  EXPECT_EQ(shared->offset, 1);
  DynInfoRec plain;
  // After this call shared is freed and must not be read again.
  SetStartDynAttrib(&b, &plain, true);  // a plain record means none; the last reference goes
  EXPECT_EQ(GetStartDynAttrib(&b), DefaultDynInfo());
  FreeParContents(&a);
  FreeParContents(&b);
}

TEST(DynInfo, APlainStartAttributeCreatesNoExtension) {
  ParInfo par{};
  DynInfoRec plain;
  SetStartDynAttrib(&par, &plain, true);
  EXPECT_EQ(par.state & lxpHasExtra, 0);
  EXPECT_EQ(GetStartDynAttrib(&par), DefaultDynInfo());
}

}  // namespace
