// Style codes set over the selection, styled text copied out and back, and collapsing.

#include <gtest/gtest.h>

#include <cstring>

#include "MemoFixture.h"
#include "editor/format/FontAdvanceMeasure.h"
#include "tests/imaging/views/MouseDriver.h"
#include "tests/support/KeyDriver.h"

namespace {

class MemoStyles : public MemoFixture {};

// Where the wrapped lines of a memo's only paragraph break, counted from offset `from` on.
std::vector<std::int32_t> Breaks(TLexmira& m, std::int32_t from) {
  std::vector<std::int32_t> breaks;
  TLinesList list;
  list.SetPar(m.Paragraphs().getParPointers(0));
  for (std::int32_t k = 1; k < list.GetCount(); ++k) breaks.push_back(list.GetItem(k).start - from);
  return breaks;
}

// A memo whose own font is bold or italic measures its text as a memo of the plain font does
// with the same style set by a code before the text: the caret after each typed character,
// a click on every character and the breaks of wrapped lines, in two faces and two sizes.
TEST_F(MemoStyles, TheFontsOwnStyleIsMeasuredAsAStyleCodeIs) {
  const std::string typed = "Wow, the quick brown fox jumps: 40 chars";
  std::string words;
  for (int i = 0; words.size() < 700; ++i) words += (i % 3 ? "wide " : "Mmm, iil ") + std::to_string(i) + ' ';
  for (const char* face : {"DejaVu Sans", "Liberation Serif"}) {
    for (const int size : {9, 13}) {
      for (const auto& [style, code] : {std::pair{fsBold, kCodeBold}, std::pair{fsItalic, kCodeItalic}}) {
        SCOPED_TRACE(testing::Message() << face << ' ' << size << (style == fsBold ? " bold" : " italic"));
        TLexmira* styled = memo;
        TLexmira* coded = new TLexmira(nullptr);
        Setup(*coded);
        for (TLexmira* m : {styled, coded}) {
          m->MemoFont.Name = face;
          m->MemoFont.Size = size;
          m->MemoFont.Style = m == styled ? style : 0;
          m->AltFont = m->MemoFont;
          m->SetTextMeasure(std::make_unique<TFontAdvanceMeasure>(m->MemoFont, m->AltFont));
          m->FontChanged();
          m->setStaticFormat(true);
          m->SetBounds(0, 0, 700, 200);
          m->setWordWrap(true);
        }
        Load("");
        TMemoryStream stream = StreamOfText(std::string(1, static_cast<char>(code)));
        coded->LoadFromStream(stream);
        coded->setSelStart(1);
        KeyDriver styledKeys{*styled};
        KeyDriver codedKeys{*coded};
        for (const char c : typed) {
          styledKeys.Type(QString(QChar(c)));
          codedKeys.Type(QString(QChar(c)));
          ASSERT_EQ(styled->CaretX(), coded->CaretX()) << "after typing " << styled->getSelStart() << " characters";
        }
        ASSERT_EQ(styled->GetTextContent(), typed);
        // A click a quarter into a character's width puts the caret before it.
        MouseDriver styledMouse{*styled};
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(typed.size()); ++i) {
          coded->setSelStart(i + 1);
          const std::int32_t left = coded->CaretX();
          coded->setSelStart(i + 2);
          const std::int32_t right = coded->CaretX();
          clock->Advance(1000);
          styledMouse.Click(left + (right - left) / 4, 5);
          ASSERT_EQ(styled->getSelStart(), i) << "a click on '" << typed[static_cast<std::size_t>(i)] << "' at x "
                                              << left + (right - left) / 4;
        }
        for (TLexmira* m : {styled, coded}) m->SetBounds(0, 0, 300, 200);
        Load(words);
        TMemoryStream more = StreamOfText(std::string(1, static_cast<char>(code)) + words);
        coded->LoadFromStream(more);
        const std::vector<std::int32_t> breaks = Breaks(*styled, 0);
        ASSERT_GT(breaks.size(), 4U);
        EXPECT_EQ(breaks, Breaks(*coded, 1));
        coded->Free();
      }
    }
  }
}

TEST_F(MemoStyles, StyleCodesAroundTheSelection) {
  struct Case {
    const char* name;
    std::int32_t from, to;  // selection with the caret at `from`
    std::string text;
    std::int32_t selStart, selLength;
  };
  const Case cases[] = {
      {"empty selection leaves the caret between the codes", 1, 1, "a\x02\x02" "bc", 2, 0},
      {"forwards selection stays selected, caret at its end", 0, 3, "\x02" "abc\x02", 5, -5},
      {"backwards selection stays selected, caret at its start", 3, 0, "\x02" "abc\x02", 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo->setStaticFormat(true);
    Load("abc");
    Select(c.from, c.to);
    memo->SetBold();
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(memo->getSelStart(), c.selStart);
    EXPECT_EQ(memo->SelLength(), c.selLength);
  }

  memo->setStaticFormat(true);
  Load("abc");
  memo->setSelStart(1);
  memo->SetBold();
  Type("X");
  EXPECT_EQ(Text(), "a\x02X\x02" "bc");
  memo->setSelStart(3);
  EXPECT_EQ(memo->getCurrentStyle() & lxfsBold, lxfsBold);

  memo->setStaticFormat(false);
  Load("abc");
  Select(0, 3);
  memo->SetBold();
  EXPECT_EQ(Text(), "abc");
}

TEST_F(MemoStyles, AStyleCodeOnAColumnBlockChangesNothing) {
  memo->setStaticFormat(true);
  memo->setWordWrap(false);
  memo->Options |= lxoBlockSelection;
  Load("abcdef\r\nghijkl\r\nmnopqr");
  memo->SelectBlock(1, 0, 3, 2);
  ASSERT_TRUE(memo->ColumnBlock());
  memo->SetBold();
  EXPECT_EQ(Text(), "abcdef\r\nghijkl\r\nmnopqr");
  EXPECT_EQ(memo->getUndoCount(), 0);
}

TEST_F(MemoStyles, TheCaretReportsAStyleChangeOnce) {
  memo->setStaticFormat(true);
  Load("a\x02" "b\x02" "c");
  int changes = 0;
  memo->OnStyleChange = [&](TObject*) { ++changes; };
  memo->setSelStart(3);
  memo->setSelStart(3);
  EXPECT_EQ(changes, 1);
  memo->setSelStart(0);
  EXPECT_EQ(changes, 2);
}

TEST_F(MemoStyles, StyledTextTravelsToAnotherMemo) {
  Load("plain coloured plain");
  memo->SetDynStyle(6, 14, lxfsBold, false, 9, 0, 0x00FF00, 0x0000FF, false);
  const std::string flat = memo->DynText(0, 5);
  ASSERT_EQ(flat.size(), 66u + 5u);
  std::int32_t count = 0;
  std::memcpy(&count, flat.data(), 4);
  EXPECT_EQ(count, 1);

  const std::string styled = memo->DynText(14, 2);  // swapped ends
  std::memcpy(&count, styled.data(), 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(styled.substr(4 + 62 * 3), "ain coloured");

  TLexmira* other = new TLexmira(nullptr);
  Setup(*other);
  ASSERT_TRUE(other->SetDynText(0, 0, styled));
  EXPECT_EQ(other->GetTextContent(), "ain coloured");
  // The same records (their paragraph offsets aside) and text.
  const auto withoutParOffsets = [](std::string s) {
    for (std::size_t k = 0; k < 3; ++k) s.replace(4 + 62 * k, 4, 4, '\0');
    return s;
  };
  EXPECT_EQ(withoutParOffsets(other->DynText(0, 12)), withoutParOffsets(styled));
  other->setSelStart(8);
  EXPECT_EQ(other->GetSelContext(), 9);
  other->setSelStart(1);
  EXPECT_EQ(other->GetSelContext(), 0);
  other->Free();
}

// Between the CR and the LF of a break lies no character of either paragraph: a style that
// starts or ends there starts or ends at the end of the first, and the second stays plain.
TEST_F(MemoStyles, AStyleEndingInsideABreakEndsAtTheParagraphsEnd) {
  const std::string text = "first\r\nsecond\r\nthird";
  const struct {
    const char* name;
    std::int32_t start, stop, sameStart, sameStop;
  } cases[] = {{"ends between CR and LF", 2, 6, 2, 5}, {"starts between CR and LF", 6, 16, 5, 16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Load(text);
    memo->SetDynStyle(c.start, c.stop, lxfsBold, false, 9, 0, 0x00FF00, 0x0000FF, false);
    TLexmira* same = new TLexmira(nullptr);
    Setup(*same);
    TMemoryStream stream = StreamOfText(text);
    same->LoadFromStream(stream);
    same->SetDynStyle(c.sameStart, c.sameStop, lxfsBold, false, 9, 0, 0x00FF00, 0x0000FF, false);
    EXPECT_EQ(memo->DynText(0, memo->GetTextLen()), same->DynText(0, same->GetTextLen()));
    memo->setSelStart(9);
    same->setSelStart(9);
    EXPECT_EQ(memo->GetSelContext(), same->GetSelContext());
    same->Free();
  }
}

TEST_F(MemoStyles, MalformedStyledTextChangesNothing) {
  Load("keep me");
  memo->SetDynStyle(0, 4, lxfsBold, false, 3, 0, 0x00FF00, 0x0000FF, false);
  const std::string good = memo->DynText(0, 7);
  auto withInt = [&](std::size_t at, std::int32_t value) {
    std::string s = good;
    std::memcpy(s.data() + at, &value, 4);
    return s;
  };
  const std::string bad[] = {
      good.substr(0, 3),                 // no room for the count
      withInt(0, 0),                     // no record
      withInt(0, -1),                    // negative count
      withInt(0, 1000000),               // records beyond the string
      withInt(0, 0x7FFFFFFF),            // a count whose size overflows
      good.substr(0, 4 + 62 * 2 - 1),    // the last record cut short
      withInt(62 + 62, 7 + 1),           // an offset beyond the text
      withInt(62 + 62, -1),              // an offset before it
      withInt(62, 5),                    // record 0 after record 1 (offsets decrease)
  };
  for (const std::string& s : bad) {
    EXPECT_FALSE(memo->SetDynText(0, 7, s));
    EXPECT_EQ(Text(), "keep me");
    EXPECT_EQ(memo->DynText(0, 7), good);
  }
}

TEST_F(MemoStyles, BlocksCollapseAndExpand) {
  Load("a\r\nb\r\nc\r\nd\r\ne");
  memo->MakeCollapsibleBlock(0, 3);
  memo->MakeCollapsibleBlock(1, 2);
  EXPECT_EQ(memo->GetBlocksStates(2), (std::vector<bool>{false, false}));
  EXPECT_TRUE(memo->CollapseBlock(1, 2));
  // The paragraphs a collapsed block hides carry its state.
  EXPECT_EQ(memo->GetBlocksStates(2), (std::vector<bool>{false, true}));
  EXPECT_EQ(memo->Paragraphs().VisibleLineCount, 4);
  memo->setSelStart(0);
  memo->CollapseSel();
  EXPECT_EQ(memo->Paragraphs().VisibleLineCount, 2);
  memo->ExpandSel();
  EXPECT_EQ(memo->Paragraphs().VisibleLineCount, 4);
  memo->RemoveCollapsibleBlock(1);
  memo->ExpandBlock(0, 1);
  EXPECT_EQ(memo->Paragraphs().VisibleLineCount, 5);
}

}  // namespace
