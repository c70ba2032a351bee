/*
 * Checks the two forms of a paragraph record: a compact one for common values, and one with a
 * separate extension for the rest. Setters move a record to the extension only when a value
 * doesn't fit the compact form, and getters must give the same answers from either. The last test
 * reaches the same records through TLinesList, which shows a compact paragraph as having a single
 * line.
 */
#include "editor/document/ParAccessors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editor/document/LinesList.h"
#include "platform/rtl/core/SysUtils.h"

namespace {

bool HasExtra(const ParInfo& par) { return (par.state & lxpHasExtra) != 0; }

// Frees what a test record points to when the test ends.
struct Par {
  ParInfo rec{};
  // The destructor also runs when a failed assertion leaves the test early.
  ~Par() { FreeParContents(&rec); }
};

TEST(ParAccessors, RecordIsPackedWithoutPadding) {
  // The sum of the field sizes must equal the record size: with 8-byte pointers that is 8 + 4 + 4
  // + 1 + 1 + 8 = 26.
  EXPECT_EQ(sizeof(ParInfo), sizeof(char*) + 4 + 4 + 1 + 1 + sizeof(void*));
}

TEST(ParAccessors, WhatStaysCompactAndWhatNeedsTheExtension) {
  struct Case {
    const char* name;
    void (*apply)(ParInfo*);
    bool extension;
  };
  // Values that a compact record already implies, such as no colour, style 0 or no dyns, must not
  // create an extension. The pairs on either side of a limit show where it lies: length 65534
  // against 65535, and collapse level 1 against 2.
  const Case cases[] = {
      {"Length65534", [](ParInfo* p) { SetParLength(p, 65534); }, false},
      {"Length65535", [](ParInfo* p) { SetParLength(p, 65535); }, true},
      {"NoColourForeground", [](ParInfo* p) { lxsSetParForegnd(p, -1); }, false},
      {"NoColourAltBackground", [](ParInfo* p) { lxsSetParBackgnd(p, 0x1FFFFFFF); }, false},
      {"Foreground", [](ParInfo* p) { lxsSetParForegnd(p, 0xFF); }, true},
      {"StartStyleZero", [](ParInfo* p) { SetStartAttrib(p, 0); }, false},
      {"StartStyleBold", [](ParInfo* p) { SetStartAttrib(p, lxfsBold); }, true},
      {"NoDyns", [](ParInfo* p) { SetParDyns(p, {}); }, false},
      {"OneDyn", [](ParInfo* p) { SetParDyns(p, TDynInfoArray(1)); }, true},
      {"DynCountZero", [](ParInfo* p) { SetDynCount(p, 0); }, false},
      {"CollapseLevel1", [](ParInfo* p) { SetParCollapsed(p, 1, true); }, false},
      {"CollapseLevel2", [](ParInfo* p) { SetParCollapsed(p, 2, true); }, true},
  };
  for (const Case& c : cases) {
    // Each case gets a new record, since an extension made by one case would hide the result of
    // the next.
    Par par;
    par.rec.compact.length = 10;
    c.apply(&par.rec);
    EXPECT_EQ(HasExtra(par.rec), c.extension) << c.name;
  }
}

TEST(ParAccessors, TheExtensionTakesOverTheCompactFields) {
  Par par;
  par.rec.compact.length = 12;
  par.rec.compact.width = 300;
  par.rec.blockState = lxbStartBlock | 1;
  // From here on the values come from the extension. The single compact width has to fill both
  // width and fullWidth, and the start flag at level 1 becomes a level difference of 1.
  SetParExtras(&par.rec);
  EXPECT_EQ(GetParLength(&par.rec), 12);
  const LineInfo first = GetFirstLine(&par.rec);
  EXPECT_EQ(first.stop, 12);
  EXPECT_EQ(first.width, 300);
  EXPECT_EQ(first.fullWidth, 300);
  EXPECT_EQ(first.stretchFrom, 12);
  EXPECT_EQ(par.rec.extra->startLevelDiff, 1);
  EXPECT_EQ(par.rec.extra->endLevelDiff, 0);
  EXPECT_EQ(lxsGetParForegnd(&par.rec), -1);
  EXPECT_EQ(GetStartDynAttrib(&par.rec), DefaultDynInfo());
}

TEST(ParAccessors, AFirstLineStaysCompactWhileTheRecordCanSayIt) {
  Par par;
  par.rec.compact.length = 5;
  LineInfo line = GetFirstLine(&par.rec);
  // Both widths are set to the same value, which is what lets the record stay compact.
  line.width = line.fullWidth = 640;
  SetFirstLine(&par.rec, line);
  EXPECT_FALSE(HasExtra(par.rec));
  EXPECT_EQ(GetFirstLine(&par.rec).width, 640);
  EXPECT_EQ(GetFirstLine(&par.rec).fullWidth, 640);
  // The compact record holds one width: blanks hanging at the line's end need the extension.
  line.fullWidth = 650;
  SetFirstLine(&par.rec, line);
  EXPECT_TRUE(HasExtra(par.rec));
  EXPECT_EQ(GetFirstLine(&par.rec).fullWidth, 650);
  line.stop = 3;  // a wrapped first line
  SetFirstLine(&par.rec, line);
  EXPECT_EQ(GetFirstLine(&par.rec).stop, 3);
}

TEST(ParAccessors, AWrappedFirstLineNeedsTheExtension) {
  Par par;
  par.rec.compact.length = 5;
  LineInfo line = GetFirstLine(&par.rec);
  line.stop = 3;
  SetFirstLine(&par.rec, line);
  EXPECT_TRUE(HasExtra(par.rec));
  EXPECT_EQ(GetFirstLine(&par.rec).stop, 3);
}

TEST(ParAccessors, OwnTextBufferCopiesTheTextAndItsNul) {
  // Declared before the record, so that it outlives the record that points to it.
  char shared[] = "abc";
  Par par;
  par.rec.text = shared;
  par.rec.compact.length = 3;
  MakeOwnTextBuffer(&par.rec);
  // The cast makes a copy of the pointer, because a field of a packed record can't be bound to the
  // reference that the macro takes.
  ASSERT_NE(static_cast<char*>(par.rec.text), shared);
  EXPECT_STREQ(par.rec.text, "abc");
  char* own = par.rec.text;
  // A second call must find that the text is already owned and keep the buffer, not copy it again.
  MakeOwnTextBuffer(&par.rec);
  EXPECT_EQ(static_cast<char*>(par.rec.text), own);
}

TEST(ParAccessors, BlockLevelsBesideAParagraph) {
  Par par;
  par.rec.blockState = 3;
  SetParExtras(&par.rec);
  // The paragraph is at level 3. A start level of 1 is lower, so blocks start here and the flag is
  // set; an end level of 3 is equal, so none end.
  SetParStartBlock(&par.rec, 1);
  SetParEndBlock(&par.rec, 3);
  EXPECT_EQ(lxsGetParBlockStartLevel(&par.rec), 1);
  EXPECT_EQ(lxsGetParBlockEndLevel(&par.rec), 3);
  EXPECT_TRUE(par.rec.blockState & lxbStartBlock);
  EXPECT_FALSE(par.rec.blockState & lxbEndBlock);
  Par one;
  // Without an extension the start flag stands for one level, so level 1 gives a start level of 0.
  one.rec.blockState = 1 | lxbStartBlock;
  EXPECT_EQ(lxsGetParBlockStartLevel(&one.rec), 0);
}

TEST(ParAccessors, CollapsedLevels) {
  Par par;
  SetParCollapsed(&par.rec, 3, true);
  // Levels 0 and 40 are out of range and are ignored, so level 3 is the only one found below.
  SetParCollapsed(&par.rec, 0, true);
  SetParCollapsed(&par.rec, 40, true);
  for (std::int32_t level = 0; level < 36; ++level) {
    EXPECT_EQ(lxsGetParCollapsed(&par.rec, level), level == 3) << level;
  }
  EXPECT_TRUE(IsParCollapsedAtOrBelow(&par.rec, 5));
  EXPECT_FALSE(IsParCollapsedAtOrBelow(&par.rec, 2));
}

TEST(LinesList, ACompactParagraphShowsOneLineThroughTheScratchRecord) {
  Par par;
  par.rec.compact.length = 7;
  TLinesList lines;
  lines.SetPar(&par.rec);
  EXPECT_EQ(lines.GetCount(), 1);
  EXPECT_EQ(lines.GetItem(0).stop, 7);
  EXPECT_THROW(lines.GetLinesPointer(1), ERangeError);
  LineInfo line = lines.GetItem(0);
  line.stop = 4;
  lines.SetItem(0, line);
  EXPECT_FALSE(HasExtra(par.rec));
  lines.SetCount(1);
  EXPECT_FALSE(HasExtra(par.rec));
  LineInfo second;
  second.start = 4;
  second.stop = 7;
  EXPECT_EQ(lines.Add(second), 1);
  EXPECT_TRUE(HasExtra(par.rec));
  EXPECT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(lines.GetItem(1).start, 4);
  // A paragraph keeps at least one line, so a count of 0 leaves one.
  lines.SetCount(0);
  EXPECT_EQ(lines.GetCount(), 1);
}

}  // namespace
