/*
 * Checks the conversion between text positions and pixels in both directions. A layout with a
 * made-up font of fixed widths lets each expected coordinate be worked out by hand: left margin,
 * plus the widths before the offset, plus any alignment or justification space, minus the scroll.
 * The navigator keeps a pointer to the layout, so tests change the layout in place and read again
 * through the same navigator.
 */
#include <gtest/gtest.h>

#include "editor/document/Navigator.h"
#include "tests/editor/document/StoreText.h"

namespace {

// A monospaced font of 10 pixels a character, 14 in bold.
TLexmNavLayout Layout() {
  TLexmNavLayout layout;
  layout.clientWidth = 400;
  layout.leftMargin = 5;
  layout.rightMargin = 15;
  layout.avgCharWidth = 10;
  layout.tabStops = 4;
  layout.lineHeight = 16;
  layout.topOffset = 2;
  // Width depends only on length and boldness, so two bold characters take 28 pixels and two plain
  // ones 20.
  layout.textWidth = [](TLexmFontStyles style, const char*, std::int32_t length) {
    return length * ((style & lxfsBold) ? 14 : 10);
  };
  return layout;
}

// The natural width of a one-line paragraph, as formatting would store it.
void SetWidth(TParagraphsList& store, std::int32_t par, std::int32_t width) {
  // The line is read, changed and written back so that its other values, such as where it stops,
  // stay as they were.
  LineInfo line = GetFirstLine(store.getParPointers(par));
  line.width = width;
  SetFirstLine(store.getParPointers(par), line);
}

TEST(NavigatorDisplay, XOfEachOffsetWithTabsAndCodes) {
  TParagraphsList store;
  store.StaticFormat = true;
  // The literal is split because d and e are hexadecimal digits and would otherwise be read as
  // part of the \x escape.
  LoadText(store, "ab\tc\x02" "de");
  TLexmNavLayout layout = Layout();
  TLexmNavigator nav(store, nullptr, &layout);
  struct Case {
    std::int32_t offset, x;
  };
  // a 0..10, b 10..20, tab to 40, c 40..50, the code takes nothing, d and e are bold.
  for (const Case c : {Case{0, 5}, Case{2, 25}, Case{3, 45}, Case{4, 55}, Case{5, 55}, Case{6, 69}, Case{7, 83}}) {
    nav.SetPos(c.offset);
    EXPECT_EQ(nav.GetDisplayX(), c.x) << c.offset;
  }
  // Scrolling moves the text left: offset 3 was at 45 and is now at 25.
  layout.horzScroll = 20;
  nav.SetPos(3);
  EXPECT_EQ(nav.GetDisplayX(), 25);
}

TEST(NavigatorDisplay, ATabWidthOfZeroCountsAsOneColumn) {
  TParagraphsList store;
  LoadText(store, "a\tb");
  TLexmNavLayout layout = Layout();
  layout.tabStops = 0;
  TLexmNavigator nav(store, nullptr, &layout);
  nav.SetPos(2);
  EXPECT_EQ(nav.GetDisplayX(), 5 + 20);  // a to 10, the tab to the next 10-pixel stop
  // A negative tab width is a distance in pixels, not in columns: after "a" ends at 10, the next
  // stop is at 25.
  layout.tabStops = -25;
  EXPECT_EQ(nav.GetDisplayX(), 5 + 25);
}

TEST(NavigatorDisplay, XToTheNearestCharacterBoundary) {
  TParagraphsList store;
  LoadText(store, "abc\tz");
  TLexmNavLayout layout = Layout();
  TLexmNavigator nav(store, nullptr, &layout);
  struct Case {
    std::int32_t x, offset;
  };
  // Boundaries at 5, 15, 25, 35, 45 (tab to 45), 55.
  for (const Case c : {Case{-30, 0}, Case{9, 0}, Case{11, 1}, Case{29, 2}, Case{39, 3}, Case{41, 4}, Case{52, 5},
                       Case{900, 5}}) {
    // Going back to the start gives each case the same starting point, so a result can't be left
    // over from the case before.
    nav.SetPos(0);
    nav.SetDisplayX(c.x);
    EXPECT_EQ(nav.GetOffset(), c.offset) << c.x;
  }
}

TEST(NavigatorDisplay, AlignmentMovesTheLineOrigin) {
  TParagraphsList store;
  LoadText(store, "abcd");
  // Alignment needs the line's width to find the free space, so four characters of 10 pixels are
  // stored as 40.
  SetWidth(store, 0, 40);
  TLexmNavLayout layout = Layout();
  TLexmNavigator nav(store, nullptr, &layout);
  struct Case {
    TLexmAlignment alignment;
    std::int32_t xAtStart;
  };
  // Free space: 400 - 5 - 15 - 40 = 340.
  for (const Case c : {Case{lxaLeft, 5}, Case{lxaRight, 345}, Case{lxaCenter, 175}}) {
    layout.alignment = c.alignment;
    nav.SetPos(0);
    EXPECT_EQ(nav.GetDisplayX(), c.xAtStart) << int(c.alignment);
    // 21 pixels into the line is nearest to the boundary at 20, which is offset 2 whatever the
    // alignment.
    nav.SetDisplayX(c.xAtStart + 21);
    EXPECT_EQ(nav.GetOffset(), 2) << int(c.alignment);
  }
}

TEST(NavigatorDisplay, JustifiedBlanksShareTheFreeSpace) {
  TParagraphsList store;
  LoadText(store, "a b c d\nlast");
  LineInfo line = GetFirstLine(store.getParPointers(0));
  line.width = 70;
  line.stretchBlanks = 3;
  line.stretchFrom = 0;
  SetFirstLine(store.getParPointers(0), line);
  TLexmNavLayout layout = Layout();
  layout.justified = true;
  layout.clientWidth = 95;  // 5 pixels free over three blanks: 1 each, the other 2 spread
  TLexmNavigator nav(store, nullptr, &layout);
  struct Case {
    std::int32_t offset, x;
  };
  // The extra space after one, two and three blanks adds up to 1, 3 and 5 pixels. The line
  // therefore ends at 80, exactly at the right margin of the 95-pixel window.
  for (const Case c : {Case{2, 5 + 20 + 1}, Case{4, 5 + 40 + 1 + 2}, Case{7, 5 + 70 + 5}}) {
    nav.SetPos(c.offset);
    EXPECT_EQ(nav.GetDisplayX(), c.x) << c.offset;
  }
}

TEST(NavigatorDisplay, YOfVisibleLinesAndBack) {
  TParagraphsList store;
  LoadText(store, "one\ntwo\nthree");
  TLexmNavLayout layout = Layout();
  layout.vertScroll = 16;
  TLexmNavigator nav(store, nullptr, &layout);
  nav.SetPos(10);
  EXPECT_EQ(nav.GetDisplayY(), 2 * 16 + 2 - 16);
  nav.setDisplayY(5);
  EXPECT_EQ(nav.GetParNb(), 1);
  nav.SetDisplayPos(27, 20);
  EXPECT_EQ(nav.GetParNb(), 2);
  EXPECT_EQ(nav.GetOffset(), 2);
  EXPECT_EQ(nav.GetDisplayPos().x, 25);
  EXPECT_EQ(nav.GetDisplayPos().y, 18);
  nav.SetDisplayPos(12, -50);
  EXPECT_EQ(nav.GetParNb(), 1);  // the first line in view
  EXPECT_EQ(nav.GetOffset(), 1);
  nav.SetDisplayPos(0, 40);
  EXPECT_EQ(nav.GetPos(), store.CharCount);
}

TEST(NavigatorDisplay, WidthOfTheCharacterAtTheNavigator) {
  TParagraphsList store;
  store.StaticFormat = true;
  LoadText(store, "a\x02" "b");
  TLexmNavLayout layout = Layout();
  TLexmNavigator nav(store, nullptr, &layout);
  nav.SetPos(0);
  EXPECT_EQ(nav.getDisplayWidth(), 10);
  nav.SetPos(2);
  EXPECT_EQ(nav.getDisplayWidth(), 14);
  // Offset 3 is the end of the text, where there is no character to measure.
  nav.SetPos(3);
  EXPECT_EQ(nav.getDisplayWidth(), 0);
}

}  // namespace
