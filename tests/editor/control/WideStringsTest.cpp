/*
 * Checks the char16_t string helpers on buffers that know their own size, with null and empty
 * arguments among the cases; each buffer allocated here is given back with WideStrDispose.
 */
#include "editor/control/WideStrings.h"

#include <gtest/gtest.h>

namespace {

TEST(WideStrings, CountedBuffersAndSearches) {
  char16_t* p = WideStrAlloc(10);
  EXPECT_EQ(WideStrBufSize(p), 10u);
  WideStrPCopy(p, u"hello");
  EXPECT_EQ(WideStrLen(p), 5u);
  EXPECT_EQ(WideStrComp(p, u"hello"), 0);
  EXPECT_EQ(WideStrComp(u"hell", p), 1);
  EXPECT_EQ(WideStrComp(nullptr, u""), 0);
  EXPECT_EQ(WideStrScan(p, u'l'), p + 2);
  EXPECT_EQ(WideStrScan(p, u'z'), nullptr);
  EXPECT_EQ(WideStrPos(p, u"llo"), p + 2);
  EXPECT_EQ(WideStrPos(p, u"lox"), nullptr);
  EXPECT_EQ(WideStrPos(p, u""), nullptr);
  EXPECT_EQ(std::u16string(WideStrUpper(p)), u"HELLO");
  char16_t* copy = WideStrNew(p);
  // The copy is sized to its text, five characters and the terminator, not to the 10 of its
  // source.
  EXPECT_EQ(WideStrBufSize(copy), 6u);
  EXPECT_EQ(WideStrComp(copy, p), 0);
  char16_t* empty = WideStrNew(nullptr);
  EXPECT_EQ(WideStrLen(empty), 0u);
  EXPECT_EQ(WideStringOfChar(u'-', 3), u"---");
  WideStrDispose(p);
  WideStrDispose(copy);
  WideStrDispose(empty);
}

}  // namespace
