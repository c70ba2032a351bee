/*
 * Checks the conversion between a character offset in a paragraph and a screen column, both ways.
 * A tab reaches to the next multiple of the tab width, and style codes take a column or none
 * depending on a flag. A column that no character starts at becomes an offset plus the extra
 * columns beyond it.
 */
#include "editor/document/Columns.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/document/ParAccessors.h"

namespace {

// A compact paragraph over a test string.
struct TextPar {
  // The paragraph points into this object's own string, so a TextPar must stay where it was built:
  // a copy would still point at the first one's text.
  explicit TextPar(std::string s) : text(std::move(s)) {
    par.text = text.data();
    SetParLength(&par, static_cast<std::int32_t>(text.size()));
  }
  std::string text;
  ParInfo par{};
};

struct ColumnCase {
  const char* name;
  const char* text;
  std::int32_t tabWidth;
  bool codesOff;
  std::int32_t column;
  std::int32_t offset;  // ColToOffset
  std::int32_t extra;   // ColToExtra
};

TEST(Columns, ColumnToOffsetAndTheVirtualSpaceBeyond) {
  // In "a\tb" with width 8 the tab covers columns 1 to 7, so column 4 gives offset 1 and 3 extra.
  // The text ends at column 9, so column 20 gives offset 3 and 11 extra.
  const ColumnCase cases[] = {
      {"StartOfLine", "a\tb", 8, false, 0, 0, 0},
      {"OnTheTab", "a\tb", 8, false, 1, 1, 0},
      {"InsideTheTab", "a\tb", 8, false, 4, 1, 3},
      {"AfterTheTab", "a\tb", 8, false, 8, 2, 0},
      {"PastTheEnd", "a\tb", 8, false, 20, 3, 11},
      {"TabAtAStop", "abcd\tx", 4, false, 5, 4, 1},
      {"TabAtAStopEnds", "abcd\tx", 4, false, 8, 5, 0},
      {"CodesTakeNoColumn", "\x02" "ab", 8, true, 1, 2, 0},
      {"CodesAreCharacters", "\x02" "ab", 8, false, 1, 1, 0},
      {"ZeroTabWidthIsOne", "\t\tz", 0, false, 2, 2, 0},
      {"EmptyParagraph", "", 8, false, 5, 0, 5},
  };
  for (const ColumnCase& c : cases) {
    TextPar p(c.text);
    EXPECT_EQ(ColToOffset(&p.par, c.column, c.tabWidth, c.codesOff), c.offset) << c.name;
    EXPECT_EQ(ColToExtra(&p.par, c.column, c.tabWidth, c.codesOff), c.extra) << c.name;
  }
}

TEST(Columns, OffsetToColumn) {
  struct Case {
    const char* text;
    std::int32_t tabWidth;
    bool codesOff;
    std::int32_t offset;
    std::int32_t column;
  };
  // An offset beyond the text counts as its end: 9 in "ab" gives column 2.
  const Case cases[] = {
      {"a\tb", 8, false, 0, 0}, {"a\tb", 8, false, 2, 8},   {"a\tb", 8, false, 3, 9},
      {"a\tb", 0, false, 2, 2}, {"\x15x\x01y", 4, true, 4, 2}, {"\x15x\x01y", 4, false, 4, 4},
      {"ab", 8, false, 9, 2},
  };
  for (const Case& c : cases) {
    TextPar p(c.text);
    EXPECT_EQ(OffsetToCol(&p.par, c.offset, c.tabWidth, c.codesOff), c.column) << c.text << " @" << c.offset;
  }
}

}  // namespace
