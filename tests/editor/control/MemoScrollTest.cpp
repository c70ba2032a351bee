// The view position: scroll figures, the scroll bars and their messages, keeping the caret
// in view, smooth scrolling on the virtual clock, resizing and a new line height.

#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "MemoFixture.h"
#include "editor/document/EditedLines.h"
#include "editor/document/ParAccessors.h"
#include "tests/support/KeyDriver.h"

namespace {

class MemoScroll : public MemoFixture {
 protected:
  // The figures below count in lines of 16 pixels, whatever the font's own height.
  MemoScroll() : automaticLineHeight(memo->LineHeight()) {
    memo->ScrollTime = 0;
    memo->setLineHeight(16);
  }
  const std::int32_t automaticLineHeight;
  // A memo given the text after its size, 200 pixels high: what an edited memo must equal.
  // shape: settings given before the text.
  static TLexmira* Fresh(std::int32_t width, const std::string& text,
                         const std::function<void(TLexmira&)>& shape = [](TLexmira&) {}) {
    auto* fresh = new TLexmira(nullptr);
    Setup(*fresh);
    fresh->setLineHeight(16);
    fresh->SetBounds(0, 0, width, 200);
    shape(*fresh);
    TMemoryStream stream = StreamOfText(text);
    fresh->LoadFromStream(stream);
    return fresh;
  }
  SCROLLINFO Bar(int bar) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    memo->GetScrollInfo(bar, info);
    return info;
  }
};

TEST_F(MemoScroll, ANewLineHeightKeepsTheTopLine) {
  Load(LinesOf(100));
  memo->setTopLine(10);
  ASSERT_EQ(memo->TopOrigin(), 160);
  memo->setLineHeight(20);
  EXPECT_EQ(memo->TopOrigin(), 200);
  EXPECT_EQ(memo->getTopLine(), 10);
  memo->setTopOrigin(205);  // a part line stays a part line
  memo->setLineHeight(16);
  EXPECT_EQ(memo->TopOrigin(), 165);
  memo->setLineHeight(0);
  EXPECT_EQ(memo->LineHeight(), automaticLineHeight) << "0 selects the font's height";
  memo->setLineHeight(70000);
  EXPECT_EQ(memo->LineHeight(), 65535);
}

TEST_F(MemoScroll, ANewFontScrollsBothWaysBackToTheStart) {
  memo->setWordWrap(false);
  memo->setScrollBars(ssBoth);
  Load(LinesOf(100, std::string(200, 'x')));
  memo->SetTopLeft(37, 25, 0);
  ASSERT_EQ(memo->TopOrigin(), 37);
  ASSERT_EQ(memo->DisplayLeft(), 25);
  memo->MemoFont.Size = 14;
  memo->FontChanged();
  EXPECT_EQ(memo->TopOrigin(), 0);
  EXPECT_EQ(memo->DisplayLeft(), 0);
  EXPECT_EQ(memo->getTopLine(), 0);
}

TEST_F(MemoScroll, WordWrapBringsAViewScrolledSidewaysBackToTheLeftEdge) {
  // Without a horizontal bar, whose range would do it, as with one.
  for (const TScrollStyle bars : {ssVertical, ssBoth}) {
    memo->setWordWrap(false);
    memo->setScrollBars(bars);
    Load(LinesOf(20, std::string(200, 'x')));
    memo->SetTopLeft(37, 25, 0);
    memo->setWordWrap(true);
    EXPECT_EQ(memo->DisplayLeft(), 0) << bars;
  }
}

TEST_F(MemoScroll, TheBarUnitKeepsALargeDocumentInSixteenBits) {
  memo->setWordWrap(false);
  Load(LinesOf(40000, "x"));
  EXPECT_EQ(memo->VScrollUnit(), 20) << "640000 pixels";
  EXPECT_EQ(Bar(SB_VERT).nMax, 32000);
  EXPECT_EQ(Bar(SB_VERT).nPage, static_cast<UINT>((memo->ClientHeight() - 3) / 20));
  memo->setTopOrigin(64000);
  EXPECT_EQ(Bar(SB_VERT).nPos, 3200);
  TMessage thumb{WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0, 0};
  memo->WndProc(thumb);
  EXPECT_EQ(memo->TopOrigin(), 2000);
  memo->Options |= lxoNoFineScroll;
  TMessage rounded{WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 101), 0, 0};
  memo->WndProc(rounded);
  EXPECT_EQ(memo->TopOrigin(), 2016) << "2020 to the nearest whole line";
}

TEST_F(MemoScroll, VerticalScrollMessages) {
  Load(LinesOf(100));
  const std::int32_t visible = memo->VisibleLineCount();  // 13 in 200 pixels
  const struct {
    const char* name;
    std::int32_t from;
    WORD code;
    std::int32_t to;
  } rows[] = {
      {"line down", 0, SB_LINEDOWN, 16},
      {"line up", 32, SB_LINEUP, 16},
      {"line up snaps a part line", 40, SB_LINEUP, 32},
      {"line up at the top", 0, SB_LINEUP, 0},
      {"page down", 0, SB_PAGEDOWN, 16 * (visible - 1)},
      {"page down at the end", 1500, SB_PAGEDOWN, 100 * 16 - memo->ClientHeight() + 3},
      {"page up", 320, SB_PAGEUP, 16 * (20 - visible + 2)},
      {"page up near the top", 48, SB_PAGEUP, 0},
      {"end scroll", 48, SB_ENDSCROLL, 48},
  };
  for (const auto& row : rows) {
    memo->setTopOrigin(row.from);
    TMessage message{WM_VSCROLL, MAKEWPARAM(row.code, 0), 0, 0};
    memo->WndProc(message);
    EXPECT_EQ(memo->TopOrigin(), row.to) << row.name;
  }
}

TEST_F(MemoScroll, HorizontalScrollMessagesAndTheWidestLine) {
  memo->setWordWrap(false);
  memo->setScrollBars(ssBoth);
  Load(LinesOf(3, std::string(100, 'w')));  // 1000 pixels wide
  const std::int32_t width = memo->ClientWidth();
  const SCROLLINFO bar = Bar(SB_HORZ);
  EXPECT_EQ(bar.nMax, 1000 + 16 - width + static_cast<int>(bar.nPage) - 1);
  TMessage right{WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0, 0};
  memo->WndProc(right);
  EXPECT_EQ(memo->DisplayLeft(), width / 20 + 1);
  TMessage thumb{WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5000), 0, 0};
  memo->WndProc(thumb);
  memo->WndProc(right);
  EXPECT_EQ(memo->DisplayLeft(), 5000 + width / 20 + 1) << "not limited by the widest line";
  TMessage pageLeft{WM_HSCROLL, MAKEWPARAM(SB_PAGELEFT, 0), 0, 0};
  memo->WndProc(pageLeft);
  EXPECT_EQ(memo->DisplayLeft(), 5000 + 2 * (width / 20) + 1 - width);
}

TEST_F(MemoScroll, WithWordWrapTheHorizontalRangeIsThePage) {
  memo->setScrollBars(ssBoth);
  Load(LinesOf(3, std::string(100, 'w')));
  const SCROLLINFO bar = Bar(SB_HORZ);
  EXPECT_EQ(bar.nMax + 1, static_cast<int>(bar.nPage));
}

TEST_F(MemoScroll, ScrollInView) {
  memo->setWordWrap(false);
  Load(LinesOf(100, std::string(100, 'w')));
  const std::int32_t bottom = memo->ClientHeight();
  const struct {
    const char* name;
    std::int32_t top, left, line, column;
    std::int32_t topAfter, leftAfter;
  } rows[] = {
      {"in view", 0, 0, 3, 5, 0, 0},
      {"below", 0, 0, 50, 0, 51 * 16 - bottom + 1, 0},
      {"above", 800, 0, 20, 0, 320, 0},
      {"on the last line", 0, 0, 99, 0, 100 * 16 - bottom + 3, 0},
      {"right of the window", 0, 0, 0, 60, 0, 250},
      {"left of the window", 0, 400, 0, 10, 0, 100},
  };
  for (const auto& row : rows) {
    memo->SetTopLeft(row.top, row.left, 0);
    memo->setSelStart(memo->getParsOffset(row.line) + row.column);
    memo->ScrollInView();
    EXPECT_EQ(memo->TopOrigin(), row.topAfter) << row.name;
    EXPECT_EQ(memo->DisplayLeft(), row.leftAfter) << row.name;
  }
  memo->setWordWrap(true);
  memo->SetTopLeft(0, 300, 0);
  memo->ScrollInView();
  EXPECT_EQ(memo->DisplayLeft(), 0) << "no horizontal scrolling with word wrap";
}

TEST_F(MemoScroll, SmoothScrollingTakesStepsAndReportsOnce) {
  Load(LinesOf(100));
  int vScrolls = 0;
  memo->OnVScroll = [&](TObject*) { ++vScrolls; };
  memo->ScrollTime = 300;
  const DWORD start = GetTickCount();
  memo->setTopOrigin(800);
  EXPECT_EQ(memo->TopOrigin(), 800);
  EXPECT_EQ(memo->getTopLine(), 50);
  EXPECT_EQ(vScrolls, 1);
  EXPECT_GT(GetTickCount() - start, 1u) << "several steps of the virtual clock";
  const DWORD steady = GetTickCount();
  memo->SetTopLeft(0, 0, -300);
  EXPECT_GT(GetTickCount() - steady, 200u) << "a steady scroll takes about the time given";
  EXPECT_LE(GetTickCount() - steady, 300u);
  EXPECT_EQ(vScrolls, 2);
  const DWORD immediate = GetTickCount();
  memo->SetTopLeft(160, 0, 0);
  EXPECT_EQ(GetTickCount(), immediate);
}

TEST_F(MemoScroll, HoldingDownAnimatesOnlyTheFirstScroll) {
  Load(LinesOf(100));
  memo->ScrollTime = 300;
  KeyDriver keys(*memo);
  clock->Advance(1000);  // long after any earlier scroll
  const std::int32_t visible = memo->VisibleLineCount();
  memo->setSelStart(memo->getParsOffset(visible - 2));
  DWORD before = GetTickCount();
  keys.Press(Qt::Key_Down);
  EXPECT_GT(GetTickCount(), before) << "the first scroll is animated";
  EXPECT_GT(memo->TopOrigin(), 0);
  before = GetTickCount();
  keys.Press(Qt::Key_Down);
  keys.Press(Qt::Key_Down);
  EXPECT_EQ(GetTickCount(), before) << "repeated ones follow at once";
  EXPECT_EQ(memo->getSelLine(), visible + 1);
  EXPECT_EQ(memo->TopOrigin(), (visible + 2) * 16 - memo->ClientHeight() + 1);
}

TEST_F(MemoScroll, EnlargingWithTheEndInViewLeavesNoSpaceBelow) {
  Load(LinesOf(30));
  memo->setSelStart(memo->GetTextLen());
  memo->ScrollInView();
  const std::int32_t end = 30 * 16 - memo->ClientHeight() + 3;
  ASSERT_EQ(memo->TopOrigin(), end);
  memo->SetBounds(0, 0, 400, 300);
  EXPECT_EQ(memo->TopOrigin(), 30 * 16 - memo->ClientHeight() + 3);
  memo->SetBounds(0, 0, 400, 600);
  EXPECT_EQ(memo->TopOrigin(), 0);
}

// Where each display line of each paragraph stops.
std::vector<std::vector<std::int32_t>> LineStops(TLexmira& m) {
  std::vector<std::vector<std::int32_t>> stops;
  for (std::int32_t p = 0; p < m.GetParCount(); ++p) {
    const ParInfo* par = m.Paragraphs().getParPointers(p);
    stops.emplace_back();
    for (std::int32_t k = 0; k < GetLineCount(par); ++k) stops.back().push_back(LineStopAt(par, k));
  }
  return stops;
}

// Twelve lines of 29 characters (290 pixels) fit the view of 200 pixels when wrapped for the
// whole width of 317 pixels; beside a bar each takes two. However the memo came to that text
// or that size, it shows the bar and the lines a memo that gets the text fresh shows: word
// wrapped, or right aligned without word wrap, which breaks lines at the width too.
TEST_F(MemoScroll, TheBarStaysOnlyWhileTheTextWrappedWithoutItNeedsIt) {
  const std::function<void(TLexmira&)> shapes[] = {
      [](TLexmira&) {},
      [](TLexmira& m) {
        m.setWordWrap(false);
        m.setAlignment(lxaRight);
      },
  };
  const std::string fits = LinesOf(12, "abcd abcd abcd abcd abcd abcd");
  const auto end = static_cast<std::int32_t>(fits.size());
  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a line added and undone",
       [&] {
         Load(fits);
         memo->setSelStart(end);
         memo->setSelText("\r\nx");
         ASSERT_TRUE(memo->ScrollBarVisible(SB_VERT));
         memo->Undo();
       }},
      {"a line deleted",
       [&] {
         Load(fits + "\r\nx");
         ASSERT_TRUE(memo->ScrollBarVisible(SB_VERT));
         Select(end, end + 3);
         memo->setSelText("");
       }},
      {"a taller window",
       [&] {
         memo->SetBounds(0, 0, 317, 150);
         Load(fits);
         ASSERT_TRUE(memo->ScrollBarVisible(SB_VERT));
         memo->SetBounds(0, 0, 317, 200);
       }},
  };
  for (const auto& shape : shapes) {
    shape(*memo);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (memo->WordWrap() ? ", word wrapped" : ", right aligned"));
      memo->SetBounds(0, 0, 317, 200);
      c.run();
      ASSERT_EQ(memo->GetTextContent(), fits);
      TLexmira* fresh = Fresh(317, fits, shape);
      EXPECT_FALSE(fresh->ScrollBarVisible(SB_VERT));
      EXPECT_EQ(memo->ScrollBarVisible(SB_VERT), fresh->ScrollBarVisible(SB_VERT));
      EXPECT_EQ(memo->ClientWidth(), fresh->ClientWidth());
      EXPECT_EQ(LineStops(*memo), LineStops(*fresh));
      fresh->Free();
    }
  }
}

// The bar goes when two lines are deleted: every paragraph waits to be formatted for the wider
// view, and the first one still counts the two lines it took beside the bar. A line added below
// it must not bring the bar back, in any update mode: the text fits without it, as in a memo
// that gets the text fresh.
TEST_F(MemoScroll, ABarThatWentStaysAwayForLinesNotYetFormattedWithoutIt) {
  const std::string wide = "abcd abcd abcd abcd abcd abcd";  // one line of 317 pixels, two beside the bar
  const std::string fits = wide + "\r\n" + LinesOf(11, "x");
  for (const TlxUpdateMode mode : {umImmediate, umOnNeed, umBackground}) {
    SCOPED_TRACE(static_cast<int>(mode));
    memo->setUpdateMode(mode);
    memo->SetBounds(0, 0, 317, 200);
    Load(wide + "\r\ny\r\nz\r\n" + LinesOf(10, "x"));
    ASSERT_TRUE(memo->ScrollBarVisible(SB_VERT));
    const auto start = static_cast<std::int32_t>(wide.size()) + 2;
    Select(start, start + 6);
    memo->setSelText("");
    ASSERT_FALSE(memo->ScrollBarVisible(SB_VERT));
    memo->setSelStart(memo->GetTextLen());
    memo->setSelText("\r\nx");
    memo->FormatNow(0, memo->GetParCount() - 1, false, false);
    ASSERT_EQ(memo->GetTextContent(), fits);
    TLexmira* fresh = Fresh(317, fits);
    EXPECT_FALSE(fresh->ScrollBarVisible(SB_VERT));
    EXPECT_EQ(memo->ScrollBarVisible(SB_VERT), fresh->ScrollBarVisible(SB_VERT));
    EXPECT_EQ(LineStops(*memo), LineStops(*fresh));
    fresh->Free();
  }
}

// A shown memo whose font changes to another face, size or style, measured in that font: both
// bars are as a fresh shown memo with that font shows them for the same text, also where no
// paragraph changes its number of lines (short lines, or no word wrap). Twelve short lines fit
// the view in the smaller fonts and not in the larger; long lines need the horizontal bar
// without word wrap.
TEST_F(MemoScroll, AFontChangeDecidesTheBarsAsAFreshMemo) {
  const auto font = [](const char* name, int size, TFontStyles style) {
    TFont f;
    f.Name = name;
    f.Size = size;
    f.Style = style;
    return f;
  };
  const TFont fonts[] = {font("DejaVu Sans", 9, 0), font("DejaVu Sans", 16, fsBold),
                         font("Liberation Serif", 8, fsItalic), font("DejaVu Sans Mono", 12, 0)};
  const std::string texts[] = {LinesOf(12, "short"),
                               LinesOf(6, "short") + "\r\n" + LinesOf(6, std::string(60, 'w'))};
  // Shown, formatted throughout as showing it would, measured in its own font.
  const auto made = [](const TFont& f, TlxUpdateMode mode, bool wrap, const std::string& text,
                       std::int32_t lineHeight = 0) {
    auto* m = new TLexmira(nullptr);
    Setup(*m, mode);
    m->SetTextMeasure(nullptr);
    m->setScrollBars(ssBoth);
    m->setWordWrap(wrap);
    m->MemoFont = f;
    m->FontChanged();
    m->setLineHeight(lineHeight);
    m->CreateHandle();
    TMemoryStream stream = StreamOfText(text);
    m->LoadFromStream(stream);
    m->FormatNow(0, m->GetParCount() - 1, false, false);
    return m;
  };
  const auto bar = [](TLexmira& m, int which) {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    m.GetScrollInfo(which, info);
    return std::tuple{m.ScrollBarVisible(which), info.nMin, info.nMax, info.nPage, info.nPos};
  };
  for (const TlxUpdateMode mode : {umImmediate, umOnNeed, umBackground}) {
    for (const bool wrap : {true, false}) {
      for (const std::string& text : texts) {
        for (std::size_t from = 0; from < std::size(fonts); ++from) {
          for (const std::size_t to : {(from + 1) % std::size(fonts), (from + 3) % std::size(fonts)}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode)
                                            << (wrap ? ", wrapped, " : ", unwrapped, ") << text.size()
                                            << " characters, font " << from << " to " << to);
            TLexmira* changed = made(fonts[from], mode, wrap, text);
            const std::int32_t lines = changed->Paragraphs().VisibleLineCount;
            changed->MemoFont = fonts[to];
            changed->FontChanged();
            changed->FormatNow(0, changed->GetParCount() - 1, false, false);
            TLexmira* fresh = made(fonts[to], mode, wrap, text);
            ASSERT_EQ(changed->LineHeight(), fresh->LineHeight());
            if (!wrap || text == texts[0]) {
              ASSERT_EQ(changed->Paragraphs().VisibleLineCount, lines);
            }
            EXPECT_EQ(bar(*changed, SB_VERT), bar(*fresh, SB_VERT));
            EXPECT_EQ(bar(*changed, SB_HORZ), bar(*fresh, SB_HORZ));
            for (TLexmira* m : {changed, fresh}) {
              // Without a bar nothing lies past the view's edge; sixty w's are wider than the view
              // in each of the fonts.
              if (!m->ScrollBarVisible(SB_VERT)) {
                EXPECT_LE(m->Paragraphs().VisibleLineCount * m->LineHeight(), m->ClientHeight());
              }
              EXPECT_EQ(m->ScrollBarVisible(SB_HORZ), !wrap && text == texts[1]);
              // Each bar pages the view the other one leaves.
              EXPECT_EQ(std::get<3>(bar(*m, SB_VERT)), static_cast<UINT>(m->ClientHeight() - 3));
              EXPECT_EQ(std::get<3>(bar(*m, SB_HORZ)),
                        static_cast<UINT>(m->ClientWidth() - m->LeftMargin() - m->RightMargin()));
            }
            // A line height of its own afterwards, as given before the text.
            changed->setLineHeight(24);
            fresh->Free();
            fresh = made(fonts[to], mode, wrap, text, 24);
            EXPECT_EQ(bar(*changed, SB_VERT), bar(*fresh, SB_VERT));
            EXPECT_EQ(bar(*changed, SB_HORZ), bar(*fresh, SB_HORZ));
            changed->Free();
            fresh->Free();
          }
        }
      }
    }
  }
}

// A width that changes inside an update bracket (a new size, a bar that comes with it) breaks
// the lines anew for it once the bracket closes, as a fresh memo of that width breaks them.
TEST_F(MemoScroll, AWidthChangedInsideAnUpdateWrapsTheLinesForIt) {
  const std::string text = LinesOf(3, "abcd abcd abcd abcd abcd abcd abcd abcd abcd abcd");
  for (const std::int32_t width : {250, 600}) {
    for (const TlxUpdateMode mode : {umImmediate, umOnNeed}) {
      SCOPED_TRACE(testing::Message() << "width " << width << (mode == umImmediate ? ", immediate" : ", on need"));
      memo->setUpdateMode(umImmediate);
      memo->SetBounds(0, 0, 400, 200);
      Load(text);
      memo->setUpdateMode(mode);
      memo->BeginUpdate();
      memo->SetBounds(0, 0, width, 200);
      memo->EndUpdate();
      // What waits is formatted, as showing it would; in immediate mode nothing waits.
      if (mode != umImmediate) memo->FormatNow(0, memo->GetParCount() - 1, false, false);
      TLexmira* fresh = Fresh(width, text);
      EXPECT_EQ(LineStops(*memo), LineStops(*fresh));
      fresh->Free();
    }
  }
}

}  // namespace
