// The memo's options and settings: what switching each one does.

#include <functional>

#include "MemoFixture.h"
#include "tests/support/KeyDriver.h"

namespace {

// Each test sets an option or setting on the fixture's memo, or on a fresh one, and checks what
// follows in the text, the line count or the value read back. Where keys matter, the driver sends
// them to the same memo the test inspects.
class MemoOptions : public MemoFixture {
 protected:
  MemoOptions() { memo->ScrollTime = 0; }
  KeyDriver keys{*memo};
};

TEST_F(MemoOptions, DefaultsAsBuilt) {
  EXPECT_EQ(memo->getOptions(),
            lxoPutExtraSpaces | lxoWrapCaret | lxoInsertKeyActive | lxoWideOverwriteCaret | lxoAutoScrollBars);
  // The string is compared whole, in ascending character order, so a new default separator belongs
  // at its sorted place.
  EXPECT_EQ(memo->getSeparators(), "\t\n\r $%&,./:;<=>");
  EXPECT_EQ(memo->getScrollBars(), ssVertical);
  EXPECT_EQ(memo->Alignment(), lxaLeft);
  EXPECT_TRUE(memo->ApplyKeyWords());
  EXPECT_TRUE(memo->ApplyStartStopKeys());
  EXPECT_EQ(memo->UpperCaseType(), lxuAscii);
  EXPECT_EQ(memo->HighlightColor, clRed);
  EXPECT_EQ(memo->HighlightBackgnd, clWindow);
}

// Each option against the same keys with the option off and on.
TEST_F(MemoOptions, EachOptionChangesWhatAKeyDoes) {
  struct Case {
    const char* name;
    TlxOptions option;
    const char* text;
    std::int32_t caret;
    int key;
    const char* typed;
    std::string off, on;
  };
  // In the back indent row the caret at 9 stands after the four blanks: off, one blank goes; on,
  // the line falls back to the two-blank indent above. Smart tabs fills up to column 4, where "cd"
  // starts in the line above.
  const Case cases[] = {
      {"auto indent", lxoAutoIndent, "  ab", 4, Qt::Key_Return, "\r", "  ab\r\n", "  ab\r\n  "},
      {"back indent", lxoBackIndent, "  a\r\n    b", 9, Qt::Key_Backspace, "", "  a\r\n   b", "  a\r\n  b"},
      {"smart tabs", lxoSmartTabs, "ab  cd\r\n", 8, Qt::Key_Tab, "\t", "ab  cd\r\n\t", "ab  cd\r\n    "},
      {"insert key toggles overwriting", lxoInsertKeyActive, "ab", 0, Qt::Key_Insert, "", "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Off runs before on and the memo is shared, so each option stays on for the rows after it.
    for (bool on : {false, true}) {
      memo->setWordWrap(false);
      memo->setOptions(on ? memo->getOptions() | c.option : memo->getOptions() & ~c.option);
      memo->Overwrite = false;
      Load(c.text);
      memo->setSelStart(c.caret);
      keys.Click(c.key, Qt::NoModifier, QString::fromLatin1(c.typed));
      EXPECT_EQ(Text(), on ? c.on : c.off) << (on ? "on" : "off");
      // The Insert key leaves the text alone, so this row shows its effect only in the overwrite
      // flag, which was reset before the key.
      if (c.option == lxoInsertKeyActive) {
        EXPECT_EQ(memo->Overwrite, on);
      }
    }
  }
}

TEST_F(MemoOptions, DiscardingTrailingSpacesCleansTheTextAtOnce) {
  Load("ab  \r\ncd\t \r\n  ");
  memo->Modified = false;
  memo->setOptions(memo->getOptions() | lxoDiscardTrailingSpaces);
  EXPECT_EQ(Text(), "ab\r\ncd\r\n");
  EXPECT_FALSE(memo->Modified);

  memo->setOptions(memo->getOptions() & ~lxoDiscardTrailingSpaces);
  memo->setSelStart(2);
  memo->setSelText(" ");
  // The first pass began with the flag clear, this one with it set: cleaning must leave it as it
  // was either way.
  memo->Modified = true;
  memo->setOptions(memo->getOptions() | lxoDiscardTrailingSpaces);
  EXPECT_EQ(Text(), "ab\r\ncd\r\n");
  EXPECT_TRUE(memo->Modified);
  // The option is still on here, and switching it off afterwards does not bring the blanks back.
  Load("ab  ");
  memo->setOptions(memo->getOptions() & ~lxoDiscardTrailingSpaces);
  EXPECT_EQ(Text(), "ab");
}

TEST_F(MemoOptions, SeparatorsAlwaysHoldTheLineBreaks) {
  memo->setSeparators("ba");
  // The set comes back sorted, with both line break characters added.
  EXPECT_EQ(memo->getSeparators(), "\n\rab");
  Load("xaybz");
  memo->setSelStart(0);
  keys.Click(Qt::Key_Right, Qt::ControlModifier);
  // Ctrl+Right passes "x" and the separator "a" and stops before "y".
  EXPECT_EQ(memo->getSelStart(), 2);
}

TEST_F(MemoOptions, ScrollBarsReadBackAsSet) {
  for (TScrollStyle bars : {ssNone, ssHorizontal, ssVertical, ssBoth}) {
    memo->setScrollBars(bars);
    EXPECT_EQ(memo->getScrollBars(), bars);
  }
}

TEST_F(MemoOptions, LayoutSettingsReformatWhereLinesChange) {
  const std::string longLine(60, 'a');  // 600 pixels in a 400-pixel memo
  struct Case {
    const char* name;
    bool wordWrap;
    std::function<void(TLexmira&)> set;
    std::int32_t linesBefore, linesAfter;
  };
  // Characters are 10 pixels wide. A 300-pixel margin leaves less than 100 pixels beside the other
  // margin, so 9 characters fit and 60 need 7 lines.
  const Case cases[] = {
      {"centring unwrapped lines breaks them at the edge", false, [](TLexmira& m) { m.setAlignment(lxaCenter); }, 1,
       2},
      {"a column wrap of 20 characters", true, [](TLexmira& m) { m.setColumnWrap(20); }, 2, 3},
      {"a wider left margin", true, [](TLexmira& m) { m.setLeftMargin(300); }, 2, 7},
      {"a wider right margin", true, [](TLexmira& m) { m.setRightMargin(300); }, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh memo for each row keeps one row's margins or wrapping out of the next.
    TLexmira* m = new TLexmira(nullptr);
    Setup(*m);
    m->setWordWrap(c.wordWrap);
    m->setTextContent(longLine);
    EXPECT_EQ(m->getTotalLineCount(), c.linesBefore);
    c.set(*m);
    EXPECT_EQ(m->getTotalLineCount(), c.linesAfter);
    m->Free();
  }
}

TEST_F(MemoOptions, WordWrapCharsAddBreakPoints) {
  memo->setTextContent(std::string(30, 'a') + "-" + std::string(30, 'b'));
  const std::string before = memo->getLineString(0);
  memo->setWordWrapChars("-");
  EXPECT_EQ(memo->getWordWrapChars(), "-");
  EXPECT_NE(memo->getLineString(0), before);
  // The 61 characters overflow the line; with "-" as a break point the first line ends right after
  // it, at 31 characters, instead of running on into the b's.
  EXPECT_EQ(memo->getLineString(0), std::string(30, 'a') + "-");
}

}  // namespace
