// Painted lines on the offscreen platform, in a bundled font, against stored pictures and
// against other pictures of the same memo that must agree with them pixel for pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "MemoFixture.h"
#include "editor/document/LinesList.h"
#include "platform/gfx/GdiText.h"
#include "platform/gfx/ScreenMetrics.h"
#include "tests/imaging/views/MouseDriver.h"

namespace {

// RGB bytes of the memo's client area, top row first.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Picture&) const = default;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

Picture Snapshot(TLexmira& memo) {
  memo.Invalidate();
  memo.Update();
  const TDibSurface surface = memo.Canvas()->Surface();
  Picture p{surface.Width, surface.Height, {}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const TColor c = SurfacePixel(surface, x, y);
      p.rgb.push_back(static_cast<unsigned char>(c & 0xFF));
      p.rgb.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
      p.rgb.push_back(static_cast<unsigned char>((c >> 16) & 0xFF));
    }
  }
  return p;
}

// Stored pictures are binary PPM files; TOLVANE_WRITE_GOLDEN=1 writes them anew.
std::string GoldenPath(const std::string& name) { return std::string(TOLVANE_TEST_DATA) + "/golden/" + name + ".ppm"; }

void WritePpm(const std::string& path, const Picture& p) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
}

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Picture p;
  int maxValue = 0;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  p.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return p;
}

void ExpectGolden(const std::string& name, const Picture& actual) {
  if (std::getenv("TOLVANE_WRITE_GOLDEN")) WritePpm(GoldenPath(name), actual);
  const Picture expected = ReadPpm(GoldenPath(name));
  if (!(expected == actual)) {
    // Into the temporary folder: the working folder may be the top of the source tree.
    const std::string path = ::testing::TempDir() + name + ".actual.ppm";
    WritePpm(path, actual);
    ADD_FAILURE() << name << " differs from its stored picture; see " << path;
  }
}

class MemoPaint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_GT(AddFontResource(TOLVANE_TEST_DATA "/fonts/DejaVuSansMono.ttf"), 0);
    ASSERT_GT(AddFontResource(TOLVANE_TEST_DATA "/fonts/DejaVuSansMono-Bold.ttf"), 0);
  }
  MemoPaint() { Setup(*memo); }
  ~MemoPaint() override { memo->Free(); }

  static void Setup(TLexmira& m) {
    m.MemoFont.Name = "DejaVu Sans Mono";
    m.MemoFont.Size = 10;
    m.MemoFont.Color = clBlack;
    m.AltFont = m.MemoFont;
    m.SetColor(clWhite);
    m.SelBackColor = 0x800000;
    m.SelTextColor = clWhite;
    m.HighlightColor = clWhite;
    m.HighlightBackgnd = 0x008000;
    m.setUpdateMode(umImmediate);
    // The pictures hold the text area alone, however long the text.
    m.setScrollBars(ssNone);
    m.setBorderStyle(bsNone);
    m.SetBounds(0, 0, 160, 64);
    m.FontChanged();
    m.CreateHandle();
  }
  void Load(TLexmira& m, std::string_view text) {
    TMemoryStream stream = StreamOfText(text);
    m.LoadFromStream(stream);
  }
  void Select(std::int32_t from, std::int32_t to) {
    memo->setSelStart(from);
    memo->setSelLength(to - from);
  }
  // The font a memo is made with, in place of the bundled one.
  void UseDefaultFont() {
    TLexmira* fresh = new TLexmira(nullptr);
    memo->MemoFont = fresh->MemoFont;
    fresh->Free();
    memo->FontChanged();
  }

  VirtualClockScope clock;
  TLexmira* memo = new TLexmira(nullptr);
};

TEST_F(MemoPaint, FontMetricsPlaceTheLines) {
  TEXTMETRIC tm;
  TCanvas& canvas = *memo->Canvas();
  canvas.Font = memo->MemoFont;
  ASSERT_TRUE(GetTextMetrics(canvas.Handle(), &tm));
  EXPECT_EQ(memo->LineHeight(), tm.tmHeight + 1);
  EXPECT_GT(memo->Baseline(), 0);
  EXPECT_LE(memo->Baseline() + tm.tmDescent, memo->LineHeight());
  SIZE space;
  GetTextExtentPoint32(canvas.Handle(), " ", 1, &space);
  EXPECT_EQ(memo->CharWidth(), space.cx);
  EXPECT_EQ(memo->MaxRun(), 16384 / tm.tmMaxCharWidth);

  memo->setLineHeight(30);
  EXPECT_EQ(memo->LineHeight(), 30);
  EXPECT_EQ(memo->CaretHeight(), 30);
  memo->setCaretWidth(0);  // automatic: follows the line height
  EXPECT_EQ(memo->GetCaretWidth(), 30 / 14 + 1);
  memo->setLineHeight(70);
  EXPECT_EQ(memo->GetCaretWidth(), 70 / 14 + 1);
  memo->setCaretWidth(3);
  EXPECT_EQ(memo->GetCaretWidth(), 3);
  memo->setLineHeight(30);
  Load(*memo, "one\r\ntwo");
  memo->setSelStart(5);
  EXPECT_EQ(memo->CaretY(), 30);
}

TEST_F(MemoPaint, AHugeFontStillGivesEveryCallAtLeastOneCharacter) {
  memo->MemoFont.Size = 30000;
  memo->FontChanged();
  EXPECT_GE(memo->MaxRun(), 1);
  EXPECT_GE(memo->CharWidth(), 1);
  Load(*memo, "wide\tline");
  Snapshot(*memo);  // terminates
}

TEST_F(MemoPaint, ManyLinesLimitTheLineHeightToKeepLineTopsIn32Bits) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += "x\r\n";
  memo->setWordWrap(false);
  Load(*memo, text);
  memo->setLineHeight(60000);
  const std::int32_t lines = memo->Paragraphs().VisibleLineCount;
  EXPECT_EQ(memo->LineHeight(), INT32_MAX / lines);
  EXPECT_LE(std::int64_t{lines} * memo->LineHeight(), INT32_MAX) << "the end of the text still has a 32-bit top";
  memo->ScrollTime = 0;
  memo->setSelStart(memo->GetTextLen());
  memo->ScrollInView();
  EXPECT_GT(memo->TopOrigin(), 0) << "the view went to the end, not around to a negative top";
}

TEST_F(MemoPaint, ATextGrownPastTheLimitLowersTheLineHeight) {
  std::string text;
  for (int i = 0; i < 70000; ++i) text += "x\r\n";
  memo->setWordWrap(false);
  memo->setLineHeight(60000);
  Load(*memo, text);
  const std::int32_t lines = memo->Paragraphs().VisibleLineCount;
  EXPECT_LE(std::int64_t{lines} * memo->LineHeight(), INT32_MAX);
  memo->ScrollTime = 0;
  memo->setSelStart(memo->GetTextLen());
  memo->ScrollInView();
  EXPECT_GT(memo->TopOrigin(), 0);
}

// The sunken edge takes two pixels on every side from the client area: a memo whose edge is
// switched on paints as one made with it, and the window shows the edge around the text.
TEST_F(MemoPaint, TheBorderNarrowsTheClientAreaAndFramesIt) {
  const std::string text = "The quick brown fox jumps over the lazy dog\r\nend";
  Load(*memo, text);
  EXPECT_EQ(memo->ClientWidth(), 160);
  memo->setBorderStyle(bsSingle);
  EXPECT_EQ(memo->ClientWidth(), 160 - 2 * kClientEdgeSize);
  EXPECT_EQ(memo->ClientHeight(), 64 - 2 * kClientEdgeSize);
  const Picture switched = Snapshot(*memo);

  TLexmira* made = new TLexmira(nullptr);
  Setup(*made);
  made->setBorderStyle(bsSingle);
  Load(*made, text);
  EXPECT_EQ(made->ClientWidth(), 160 - 2 * kClientEdgeSize);
  EXPECT_TRUE(switched == Snapshot(*made));

  // Shadow on the top and left, light on the bottom and right, two rings deep.
  const QImage shown = made->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const struct {
    int x, y;
    QRgb color;
  } edge[] = {{0, 30, qRgb(160, 160, 160)}, {80, 0, qRgb(160, 160, 160)},   {1, 30, qRgb(105, 105, 105)},
              {80, 1, qRgb(105, 105, 105)}, {159, 30, qRgb(255, 255, 255)}, {80, 63, qRgb(255, 255, 255)},
              {158, 30, qRgb(227, 227, 227)}, {80, 62, qRgb(227, 227, 227)}};
  for (const auto& e : edge) EXPECT_EQ(shown.pixel(e.x, e.y), e.color) << e.x << "," << e.y;
  for (int y = 0; y < switched.height; ++y) {
    for (int x = 0; x < switched.width; ++x) {
      const unsigned char* rgb = switched.At(x, y);
      ASSERT_EQ(shown.pixel(x + kClientEdgeSize, y + kClientEdgeSize), qRgb(rgb[0], rgb[1], rgb[2])) << x << "," << y;
    }
  }
  made->Free();
}

TEST_F(MemoPaint, PlainAndStyledLinesMatchTheirPictures) {
  Load(*memo, "The quick brown fox jumps over the lazy dog\r\nend");
  ExpectGolden("plain", Snapshot(*memo));

  memo->setStaticFormat(true);
  Load(*memo, "a \x02" "bold\x02 \x01it\x01 \x15un\x15\r\n\x03hi\x03 plain");
  memo->SetDynStyle(25, 30, lxfsBold, false, 7, 0, 0x00FFFF, 0x0000FF, false);
  ExpectGolden("styled", Snapshot(*memo));
}

TEST_F(MemoPaint, SelectionIsTheInverseOfTheUnselectedPixels) {
  Load(*memo, "select some\r\nof this text");
  const Picture plain = Snapshot(*memo);
  Select(7, 17);  // "some", the break and "of t"
  memo->HideSelection = false;
  const Picture selected = Snapshot(*memo);
  ExpectGolden("selected", selected);
  int inverted = 0, same = 0;
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const unsigned char* a = plain.At(x, y);
      const unsigned char* b = selected.At(x, y);
      if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) {
        ++same;
      } else {
        ASSERT_EQ(a[0] ^ 0xFF, b[0]) << x << "," << y;
        ASSERT_EQ(a[1] ^ 0xFF, b[1]);
        ASSERT_EQ(a[2] ^ 0xFF, b[2]);
        ++inverted;
      }
    }
  }
  EXPECT_GT(inverted, 0);
  EXPECT_GT(same, inverted);

  memo->HideSelection = true;  // unfocused: not drawn
  EXPECT_EQ(Snapshot(*memo), plain);
}

TEST_F(MemoPaint, TabAndParagraphMarkersMatchTheirPictures) {
  Load(*memo, "a\tb\r\n\tc");
  const Picture without = Snapshot(*memo);
  memo->ShowNonPrintChars = lxNPTab | lxNPReturn;
  const Picture with = Snapshot(*memo);
  EXPECT_NE(with, without);
  ExpectGolden("markers", with);

  // The text after a tab starts at the stop with or without its marker.
  memo->ShowNonPrintChars = lxNPTab;
  TLexmira* spaced = new TLexmira(nullptr);
  Setup(*spaced);
  Load(*spaced, std::string("a") + std::string(7, ' ') + "b");
  const Picture afterTab = Snapshot(*memo);
  const Picture afterBlanks = Snapshot(*spaced);
  const int stopX = memo->LeftMargin() + 8 * memo->CharWidth();
  for (int y = 0; y < memo->LineHeight(); ++y) {
    for (int x = stopX; x < afterTab.width; ++x) {
      ASSERT_EQ(afterTab.At(x, y)[0], afterBlanks.At(x, y)[0]) << x << "," << y;
    }
  }
  spaced->Free();
}

TEST_F(MemoPaint, ACollapsedBlockPaintsAsTheTextWithoutItsHiddenParagraphs) {
  Load(*memo, "head\r\ninner one\r\ninner two\r\ntail");
  memo->MakeCollapsibleBlock(0, 2);
  ASSERT_TRUE(memo->CollapseBlock(0, 1));
  const Picture collapsed = Snapshot(*memo);
  ExpectGolden("collapsed", collapsed);

  TLexmira* shorter = new TLexmira(nullptr);
  Setup(*shorter);
  Load(*shorter, "head\r\ntail");
  EXPECT_EQ(collapsed, Snapshot(*shorter));
  shorter->Free();

  ASSERT_TRUE(memo->ExpandBlock(0, 1));
  EXPECT_NE(Snapshot(*memo), collapsed);
}

// However many lines word wrap gives the first paragraph of a collapsed block, the block
// shows its first line alone, counts one line and numbers what follows from there.
TEST_F(MemoPaint, ACollapsedBlockShowsTheFirstLineOfAWrappedFirstParagraph) {
  const std::string head = "one two three four five six seven eight";
  const std::string rest = "\r\ninner\r\ninner two\r\nlast inner\r\ntail\r\nend";
  TParagraphsList& store = memo->Paragraphs();
  for (const int width : {60, 100, 160, 400}) {
    SCOPED_TRACE("width " + std::to_string(width));
    memo->SetBounds(0, 0, width, 64);
    memo->setWordWrap(true);
    Load(*memo, head + rest);
    const std::int32_t wrapped = memo->getTotalLineCount();
    TLinesList lines;
    lines.SetPar(store.getParPointers(0));
    const std::string firstLine = head.substr(0, static_cast<std::size_t>(lines.GetItem(0).stop));
    memo->MakeCollapsibleBlock(0, 3);
    ASSERT_TRUE(memo->CollapseBlock(0, 1));
    EXPECT_EQ(store.VisibleLineCount, 3);
    EXPECT_EQ(store.getParPointers(4)->firstLine, 1);
    ASSERT_NO_THROW(memo->CheckIntegrity());
    const Picture collapsed = Snapshot(*memo);

    TLexmira* shorter = new TLexmira(nullptr);
    Setup(*shorter);
    shorter->SetBounds(0, 0, width, 64);
    shorter->setWordWrap(true);
    Load(*shorter, firstLine + "\r\ntail\r\nend");
    EXPECT_EQ(collapsed, Snapshot(*shorter));
    shorter->Free();

    // Wrapped anew, unwrapped and wrapped again while collapsed: still one line.
    memo->SetBounds(0, 0, width + 30, 64);
    memo->setWordWrap(false);
    memo->setWordWrap(true);
    EXPECT_EQ(store.VisibleLineCount, 3);
    ASSERT_NO_THROW(memo->CheckIntegrity());
    memo->SetBounds(0, 0, width, 64);

    ASSERT_TRUE(memo->ExpandBlock(0, 1));
    EXPECT_EQ(store.VisibleLineCount, wrapped);
    ASSERT_NO_THROW(memo->CheckIntegrity());
  }
}

TEST_F(MemoPaint, AnEditRepaintsTheChangedLines) {
  Load(*memo, "first\r\nsecond");
  Snapshot(*memo);
  memo->setSelStart(7);
  memo->setSelText("the ");
  memo->Update();  // only what the edit marked
  TLexmira* fresh = new TLexmira(nullptr);
  Setup(*fresh);
  Load(*fresh, "first\r\nthe second");
  const TDibSurface a = memo->Canvas()->Surface();
  const Picture expected = Snapshot(*fresh);
  for (int y = 0; y < expected.height; ++y) {
    for (int x = 0; x < expected.width; ++x) {
      const TColor c = SurfacePixel(a, x, y);
      ASSERT_EQ(c & 0xFF, expected.At(x, y)[0]) << x << "," << y;
    }
  }
  fresh->Free();
}

bool IsColor(const Picture& p, int x, int y, TColor c) {
  const unsigned char* px = p.At(x, y);
  return px[0] == (c & 0xFF) && px[1] == ((c >> 8) & 0xFF) && px[2] == ((c >> 16) & 0xFF);
}

TEST_F(MemoPaint, WavyUnderlineAndMarginLinesMatchTheirPicture) {
  Load(*memo, "wavy words\r\nend");
  // Strike-out with highlight on a program-set attribute means the wavy underline.
  memo->SetDynStyle(0, 4, lxfsStrikeOut | lxfsHighlight, false, 1, 0, 0, 0, false);
  memo->RightLinePos = 12;
  ExpectGolden("decorated", Snapshot(*memo));
}

TEST_F(MemoPaint, TheEndOfTextLineLiesBelowTheLastLineUnlessItsPenIsNone) {
  Load(*memo, "one\r\ntwo");
  const int lh = memo->LineHeight();
  struct Case {
    const char* name;
    TColor color;  // -1: none
    int width;
    bool drawn;
  };
  const Case cases[] = {{"red", clRed, 1, true}, {"wide blue", clBlue, 3, true}, {"none", -1, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    memo->EndOfTextMark.Color = c.color;
    memo->EndOfTextMark.Width = c.width;
    const Picture p = Snapshot(*memo);
    const int y = 2 * lh + c.width / 2;
    const TColor seen = c.drawn ? c.color : clWhite;
    EXPECT_TRUE(IsColor(p, 0, y, seen));
    EXPECT_TRUE(IsColor(p, p.width - 1, y, seen));
    EXPECT_TRUE(IsColor(p, p.width - 1, y + c.width / 2 + 1, clWhite));
    EXPECT_TRUE(IsColor(p, p.width - 1, y - c.width / 2 - 1, clWhite));
  }
}

TEST_F(MemoPaint, TheRightLineStandsAtItsColumnOrPixel) {
  memo->EndOfTextMark.Color = -1;
  Load(*memo, "");
  const int left = memo->LeftMargin();
  struct Case {
    std::int32_t pos;
    int x;
  };
  const Case cases[] = {{-40, left + 40}, {5, left + 5 * memo->CharWidth()}, {0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    memo->RightLinePos = c.pos;
    const Picture p = Snapshot(*memo);
    // The default pen is dotted: three pixels drawn, three left, from the top down.
    for (int x = 0; x < p.width; ++x) {
      for (int y = 0; y < p.height; ++y) {
        ASSERT_EQ(IsColor(p, x, y, 0x808080), x == c.x && y % 6 < 3) << x << "," << y;
      }
    }
  }
}

TEST_F(MemoPaint, TheBackgroundPictureIsTiledFromTheDocumentOrigin) {
  memo->EndOfTextMark.Color = -1;
  TBitmap& tile = *memo->BackgroundBmp.Bitmap();
  tile.SetSize(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) tile.Canvas()->SetPixels(x, y, static_cast<TColor>(0x102030 * (x + 1) + 0x40 * y));
  }
  Load(*memo, "");
  memo->setParBackgnd(0, 0x00FF00);
  const int lh = memo->LineHeight();
  // Scrolled above the text: the empty space scrolls with the tiles too.
  for (const std::int32_t top : {0, -7}) {
    SCOPED_TRACE(top);
    memo->SetTopLeft(top, 0, 0);
    const Picture p = Snapshot(*memo);
    for (int y = 0; y < p.height; ++y) {
      const bool ownBackground = y >= -top && y < lh - top;
      for (int x = 0; x < p.width; ++x) {
        const TColor expected = ownBackground ? 0x00FF00 : tile.Canvas()->Pixels(x % 5, ((y + top) % 3 + 3) % 3);
        ASSERT_TRUE(IsColor(p, x, y, expected)) << x << "," << y;
      }
    }
  }
}

TEST_F(MemoPaint, AColumnBlockInvertsTheSameColumnsOnEveryLine) {
  memo->setWordWrap(false);
  memo->HideSelection = false;
  Load(*memo, "abcdefgh\r\nab\r\nabcdefgh");
  const Picture plain = Snapshot(*memo);
  memo->SelectBlock(3, 0, 6, 2);
  ASSERT_TRUE(memo->ColumnBlock());
  const Picture block = Snapshot(*memo);
  const int x1 = memo->LeftMargin() + 3 * memo->CharWidth();
  const int x2 = memo->LeftMargin() + 6 * memo->CharWidth();
  const int bottom = 3 * memo->LineHeight();
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const bool inside = x >= x1 && x < x2 && y < bottom;
      for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(block.At(x, y)[k], inside ? plain.At(x, y)[k] ^ 0xFF : plain.At(x, y)[k]) << x << "," << y;
      }
    }
  }

  // In the system's selection colours the block is filled, text or not; nothing else changes.
  memo->Options |= lxoWindowsSelColors;
  const Picture filled = Snapshot(*memo);
  for (int y = 0; y < plain.height; ++y) {
    for (int x = 0; x < plain.width; ++x) {
      const bool inside = x >= x1 && x < x2 && y < bottom;
      if (inside) {
        // The glyphs are the same: the plain background turns into the selection's, black
        // ink into the selection's text colour.
        if (IsColor(plain, x, y, clWhite)) {
          ASSERT_TRUE(IsColor(filled, x, y, memo->SelBackColor)) << x << "," << y;
        }
        if (IsColor(plain, x, y, clBlack)) {
          ASSERT_TRUE(IsColor(filled, x, y, memo->SelTextColor)) << x << "," << y;
        }
      } else {
        ASSERT_TRUE(std::equal(filled.At(x, y), filled.At(x, y) + 3, plain.At(x, y))) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(IsColor(filled, x1, memo->LineHeight() + 1, memo->SelBackColor));  // past the short line's end
}

TEST_F(MemoPaint, InTheSystemsSelectionColoursTextAndTabsBesideItAreFilledWithoutGaps) {
  memo->Options |= lxoWindowsSelColors;
  memo->HideSelection = false;
  memo->SelTextColor = 0x00FFFF;  // yellow: the window's white shows nowhere in the selection
  memo->setTabStops(4);
  const struct {
    const char* name;
    const char* text;
    std::uint8_t shown;
    int size;  // in points; 11 and 13 give advances of fractional pixels
  } cases[] = {
      {"text then tab", "ab\tcd\tef", 0, 10},
      {"tab then text", "\tab\t\tc", 0, 10},
      {"with the tab marker", "ab\tcd\tef", lxNPTab, 10},
      {"fractional advances", "abc\td\tefg\th", 0, 11},
      {"fractional advances and the marker", "abc\td\tefg\th", lxNPTab, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->MemoFont.Size = c.size;
    memo->FontChanged();
    memo->setShowNonPrintChars(c.shown);
    Load(*memo, std::string(c.text) + "\r\nnext");
    Select(0, static_cast<std::int32_t>(std::strlen(c.text)));
    const Picture p = Snapshot(*memo);
    // From the left margin to the caret's place at the end of the selection no pixel keeps
    // the window's colour.
    memo->setSelStart(static_cast<std::int32_t>(std::strlen(c.text)));
    const int right = memo->CaretX();
    ASSERT_GT(right, memo->LeftMargin());
    for (int y = 0; y < memo->LineHeight(); ++y) {
      for (int x = memo->LeftMargin(); x < right; ++x) ASSERT_FALSE(IsColor(p, x, y, clWhite)) << x << "," << y;
    }
  }
}

TEST_F(MemoPaint, InTheSystemsSelectionColoursTheDefaultFontLeavesNoGapAcrossASelectedLine) {
  // The default font is proportional, with advances of fractional pixels: each run's
  // selection background must end where the pen stands for what follows it (a tab's gap,
  // a run of another style or attribute, the blanks a justified line widens).
  UseDefaultFont();
  memo->SetBounds(0, 0, 400, 100);
  memo->Options |= lxoWindowsSelColors;
  memo->HideSelection = false;
  memo->SelTextColor = 0x00FFFF;  // yellow: the window's white shows nowhere in the selection
  const std::string code(1, kCodeBold);
  const struct {
    const char* name;
    std::string text;
    std::int32_t from, to;
    bool staticFormat = false;
    bool justified = false;
    std::int32_t boldFrom = 0, boldTo = 0;  // a dynamic attribute
  } cases[] = {
      {"a selected word before a tab", "Line one\r\nTab\there 1\r\nShort 2", 2, 22},
      {"words and tabs", "one\ttwo three\tfour five\tsix", 1, 26},
      {"ends inside a word", "alpha\tbeta gamma\tdelta", 2, 15},
      {"tabs in a row", "a\t\tbc\tdef\t\tg", 0, 12},
      {"style codes",
       "We" + code + "ll" + code + " wo" + code + "rd" + code + "s\tand" + code + " more" + code + "\tend", 0, 27,
       true},
      {"a dynamic attribute", "plain words\tbolder words\tplain", 3, 30, false, false, 8, 20},
      {"a justified line",
       "Some words " + code + "in bold" + code + " and some more words to fill a line that wraps at the edge of "
       "the memo\r\nend",
       0, 80, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->setStaticFormat(c.staticFormat);
    memo->setJustified(c.justified);
    Load(*memo, c.text);
    if (c.boldTo > c.boldFrom) {
      memo->SetDynStyle(c.boldFrom, c.boldTo, lxfsBold, false, 0, 0, kNoColor, kNoColor, false);
    }
    // The selection's span on each display line: from the leftmost to the rightmost caret
    // place of its characters there.
    std::map<int, std::pair<int, int>> spans;
    for (std::int32_t pos = c.from; pos <= c.to; ++pos) {
      memo->setSelStart(pos);
      const auto [it, added] = spans.try_emplace(memo->CaretY(), memo->CaretX(), memo->CaretX());
      it->second.first = std::min(it->second.first, memo->CaretX());
      it->second.second = std::max(it->second.second, memo->CaretX());
    }
    Select(c.from, c.to);
    const Picture p = Snapshot(*memo);
    std::vector<int> windowColumns;
    for (const auto& [top, span] : spans) {
      for (int x = span.first; x < span.second; ++x) {
        for (int y = top; y < top + memo->LineHeight(); ++y) {
          if (IsColor(p, x, y, clWhite)) {
            windowColumns.push_back(x);
            break;
          }
        }
      }
    }
    EXPECT_TRUE(windowColumns.empty()) << "the window's colour shows in " << windowColumns.size()
                                       << " columns, the first at x " << windowColumns.front();
  }
}

TEST_F(MemoPaint, TheSystemsSelectionColoursCoverWhatInvertingCovers) {
  // Read on the top row of each line, above every glyph: in the default, proportional font,
  // the filled selection reaches exactly as far as the inverted one, over the blanks a
  // wrapped line hangs past its end and, with whole lines selected, to the right edge.
  UseDefaultFont();
  memo->SetBounds(0, 0, 200, 100);
  memo->HideSelection = false;
  const std::string wrapped = "Some words to fill a line that wraps at the edge of the memo\r\nend";
  const std::string tabs = "Tab\there 1\r\nShort\t2";
  const struct {
    const char* name;
    std::string text;
    std::int32_t from, to;
    TlxOptions options;
    TlxNonPrint shown;
  } cases[] = {
      {"across a wrap", wrapped, 5, 40, 0, 0},
      {"across a wrap, whole lines", wrapped, 5, 40, lxoFullLineSelect, 0},
      {"tabs and a break", tabs, 2, 18, 0, 0},
      {"tabs and a break, whole lines", tabs, 2, 18, lxoFullLineSelect, 0},
      {"tabs and markers", tabs, 2, 18, 0, lxNPTab | lxNPReturn},
      {"tabs and markers, whole lines", tabs, 2, 18, lxoFullLineSelect, lxNPTab | lxNPReturn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memo->Options = (memo->Options & ~(lxoFullLineSelect | lxoWindowsSelColors)) | c.options;
    memo->setShowNonPrintChars(c.shown);
    Load(*memo, c.text);
    const Picture plain = Snapshot(*memo);
    Select(c.from, c.to);
    const Picture inverted = Snapshot(*memo);
    memo->Options |= lxoWindowsSelColors;
    const Picture filled = Snapshot(*memo);
    std::vector<std::pair<int, int>> differing;
    for (int line = 0; line < memo->getTotalLineCount(); ++line) {
      const int y = line * memo->LineHeight();
      for (int x = 0; x < plain.width; ++x) {
        ASSERT_TRUE(IsColor(plain, x, y, clWhite)) << "ink on a line's top row at " << x << "," << y;
        if (IsColor(inverted, x, y, clBlack) != IsColor(filled, x, y, memo->SelBackColor)) differing.emplace_back(x, y);
      }
    }
    EXPECT_TRUE(differing.empty()) << differing.size() << " pixels differ, the first at " << differing.front().first
                                   << "," << differing.front().second;
  }
}

TEST_F(MemoPaint, TabStopsZeroMakeATabOneColumnWideInPaintingAndTheCaret) {
  // In the bundled fixed-pitch font a column is a blank's width.
  memo->setTabStops(0);
  Load(*memo, "a\tb\t\tc");
  const Picture tabs = Snapshot(*memo);
  memo->setSelStart(6);
  const std::int32_t caretAfterTabs = memo->CaretX();
  Load(*memo, "a b  c");
  EXPECT_TRUE(tabs == Snapshot(*memo));
  memo->setSelStart(6);
  EXPECT_EQ(caretAfterTabs, memo->CaretX());
}

// Fonts whose styles differ in width: the memo's own font, whose bold face is wider, and a
// larger alternate font of another face, with the style codes in force.
void UseStyledFonts(TLexmira& m) {
  m.MemoFont.Name = "Arial";
  m.MemoFont.Size = 8;
  m.AltFont.Name = "Liberation Serif";
  m.AltFont.Size = 12;
  m.FontChanged();
  m.setStaticFormat(true);
}

// Tab stops lie every eight blanks of the memo's font from the line's start, whatever font the
// text before the tab is in and whatever the memo measured last: a memo laid out anew after it
// measured styled text places the caret, the glyphs and a click after a tab as a fresh one does.
TEST_F(MemoPaint, TheTextAfterATabStandsAtItsStopWhateverTheMemoMeasuredLast) {
  constexpr int kWidth = 161;
  TLexmira* fresh = new TLexmira(nullptr);
  Setup(*fresh);
  UseStyledFonts(*fresh);
  fresh->SetBounds(0, 0, kWidth, 64);
  UseStyledFonts(*memo);
  MouseDriver mouse(*memo);
  MouseDriver freshMouse(*fresh);
  const std::string texts[] = {"\tA \x02" "bold words", "\x02" "bold\tA", "\x04" "alt\tA \x04" "plain", "ab\x01\tA"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    // Painted, then resized by a pixel after it has measured.
    memo->SetBounds(0, 0, kWidth - 1, 64);
    Load(*memo, text);
    Snapshot(*memo);
    memo->SetBounds(0, 0, kWidth, 64);
    Load(*fresh, text);
    const auto a = static_cast<std::int32_t>(text.find('A'));
    fresh->setSelStart(a - 1);
    const std::int32_t step = 8 * fresh->CharWidth();
    const std::int32_t stop = fresh->LeftMargin() + ((fresh->CaretX() - fresh->LeftMargin()) / step + 1) * step;
    fresh->setSelStart(a + 1);
    const std::int32_t afterA = fresh->CaretX();
    for (TLexmira* m : {memo, fresh}) {
      m->setSelStart(a);
      EXPECT_EQ(m->CaretX(), stop) << (m == memo ? "resized" : "fresh");
    }
    EXPECT_TRUE(Snapshot(*memo) == Snapshot(*fresh));
    // Either half of the A puts the caret on its side of it.
    const int y = memo->LineHeight() / 2;
    for (const auto& [x, caret] : {std::pair{stop + 1, a}, std::pair{afterA - 1, a + 1}}) {
      mouse.Click(x, y);
      EXPECT_EQ(memo->getSelStart(), caret) << "resized, x " << x;
      freshMouse.Click(x, y);
      EXPECT_EQ(fresh->getSelStart(), caret) << "fresh, x " << x;
    }
  }
  fresh->Free();
}

// Random paragraphs of words, blanks, tabs and the codes of italic, bold and the alternate
// font, in a memo that painted them, had its caret walk over them and was resized by a pixel:
// the caret stands at every position where a fresh memo of the same size puts it, the picture
// is the fresh memo's, and clicks land where they land in the fresh memo.
TEST_F(MemoPaint, RandomTabsAndStyleCodesPlaceTheCaretAsAFreshMemoDoes) {
  std::minstd_rand rng(77);
  const auto below = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
  const char* const pieces[] = {"a", "W", "il", "m", " ", " ", "\t", "\t", "\x01", "\x02", "\x04", "\r\n"};
  UseStyledFonts(*memo);
  MouseDriver mouse(*memo);
  for (int round = 0; round < 40; ++round) {
    std::string text;
    for (int n = 8 + below(40); n > 0; --n) text += pieces[below(static_cast<int>(std::size(pieces)))];
    const int width = 100 + below(100);
    SCOPED_TRACE("round " + std::to_string(round) + ", width " + std::to_string(width) + ": " +
                 ::testing::PrintToString(text));
    memo->SetBounds(0, 0, width - 1, 64);
    Load(*memo, text);
    Snapshot(*memo);
    const auto length = static_cast<std::int32_t>(memo->GetTextLen());
    for (int i = 0; i < 5; ++i) memo->setSelStart(below(length + 1));
    memo->SetBounds(0, 0, width, 64);
    TLexmira* fresh = new TLexmira(nullptr);
    Setup(*fresh);
    UseStyledFonts(*fresh);
    fresh->SetBounds(0, 0, width, 64);
    Load(*fresh, text);
    for (std::int32_t pos = 0; pos <= length; ++pos) {
      memo->setSelStart(pos);
      fresh->setSelStart(pos);
      ASSERT_EQ(memo->CaretX(), fresh->CaretX()) << "at " << pos;
      ASSERT_EQ(memo->CaretY(), fresh->CaretY()) << "at " << pos;
    }
    EXPECT_TRUE(Snapshot(*memo) == Snapshot(*fresh));
    MouseDriver freshMouse(*fresh);
    for (int i = 0; i < 5; ++i) {
      const int x = below(width);
      const int y = below(64);
      mouse.Click(x, y);
      freshMouse.Click(x, y);
      EXPECT_EQ(memo->getSelStart(), fresh->getSelStart()) << "click at " << x << "," << y;
    }
    fresh->Free();
  }
}

// A program may give a memo its text before its fonts and word wrap, all before the window
// first shows: once shown it is laid out as a memo given the same settings first (its lines,
// the caret's place at every position, its pixels and where clicks land), in every update mode.
TEST_F(MemoPaint, SettingsGivenAfterTheTextBeforeTheFirstPaintLayOutAsWhenGivenFirst) {
  const std::string text =
      "alpha beta gamma delta epsilon zeta\r\n\teta theta iota kappa lambda mu nu xi\r\nshort\r\n"
      "omicron pi rho sigma tau upsilon phi chi psi omega";
  const struct {
    const char* name;
    std::function<void(TLexmira&)> settings;
  } cases[] = {
      {"a larger font", [](TLexmira& m) { m.MemoFont.Size = 14; m.FontChanged(); }},
      {"another face", [](TLexmira& m) { m.MemoFont.Name = "Liberation Serif"; m.MemoFont.Size = 12; m.FontChanged(); }},
      {"bold", [](TLexmira& m) { m.MemoFont.Style = fsBold; m.FontChanged(); }},
      {"word wrap off, then a larger font",
       [](TLexmira& m) { m.setWordWrap(false); m.MemoFont.Size = 13; m.FontChanged(); }},
      {"a larger font, then word wrap off and on",
       [](TLexmira& m) { m.MemoFont.Size = 13; m.FontChanged(); m.setWordWrap(false); m.setWordWrap(true); }},
  };
  // As a program's memo starts: no surface yet, the scroll bar the memo has by default.
  const auto made = [](TLexmira& m, TlxUpdateMode mode) {
    m.MemoFont.Name = "DejaVu Sans Mono";
    m.MemoFont.Size = 10;
    m.MemoFont.Color = clBlack;
    m.SetColor(clWhite);
    m.setUpdateMode(mode);
    m.setBorderStyle(bsNone);
    m.SetBounds(0, 0, 160, 96);
  };
  for (const TlxUpdateMode mode : {umImmediate, umOnNeed, umBackground}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", update mode " + std::to_string(mode));
      TLexmira* late = new TLexmira(nullptr);
      TLexmira* first = new TLexmira(nullptr);
      made(*late, mode);
      made(*first, mode);
      Load(*late, text);
      c.settings(*late);
      c.settings(*first);
      Load(*first, text);
      const Picture shown = Snapshot(*late);
      EXPECT_TRUE(shown == Snapshot(*first));
      ASSERT_EQ(late->Paragraphs().VisibleLineCount, first->Paragraphs().VisibleLineCount);
      EXPECT_EQ(late->CaretY(), first->CaretY());
      for (std::int32_t pos = 0; pos <= late->GetTextLen(); ++pos) {
        late->setSelStart(pos);
        first->setSelStart(pos);
        ASSERT_EQ(late->CaretX(), first->CaretX()) << "at " << pos;
        ASSERT_EQ(late->CaretY(), first->CaretY()) << "at " << pos;
      }
      MouseDriver lateMouse(*late);
      MouseDriver firstMouse(*first);
      for (int y = 2; y < 96; y += 9) {
        for (int x = 3; x < 160; x += 31) {
          lateMouse.Click(x, y);
          firstMouse.Click(x, y);
          EXPECT_EQ(late->getSelStart(), first->getSelStart()) << "click at " << x << "," << y;
        }
      }
      late->Free();
      first->Free();
    }
  }
}

TEST_F(MemoPaint, RefreshDisplayScrollsBackFromBeyondTheText) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line\r\n";
  Load(*memo, text);
  memo->ScrollTime = 0;
  memo->setTopLine(18);
  memo->SelectAll();
  memo->setSelText("a\r\nb");
  memo->setTopOrigin(18 * memo->LineHeight());
  memo->RefreshDisplay();
  EXPECT_EQ(memo->TopOrigin(), 0);
}

TEST_F(MemoPaint, LongLinePaintedFromPenMarksEqualsPaintingItFromItsStart) {
  // A line far wider than the window, with tabs, attributes (a wavy run among them) and
  // selections, edited and scrolled at random: each picture painted from the pen marks left
  // by earlier paints equals the one painted with every mark dropped.
  std::string text;
  for (int i = 0; text.size() < 40000; ++i) text += (i > 10000 && i % 97 == 3) ? "\tword" : (i % 5 == 0 ? "W " : "ab ");
  memo->setWordWrap(false);
  Load(*memo, text);
  memo->HighlightBackgnd = 0x00C0C0;
  memo->HideSelection = false;
  memo->ScrollTime = 0;
  memo->SetDynStyle(5000, 9000, lxfsBold, false, 0, 0, kNoColor, kNoColor, false);
  memo->SetDynStyle(12000, 30000, lxfsStrikeOut | lxfsHighlight, false, 0, 0, kNoColor, kNoColor, false);
  memo->SetDynStyle(31000, 31100, lxfsHighlight, false, 0, 0, kNoColor, kNoColor, false);
  std::mt19937 rng(55);
  const auto below = [&](std::int32_t n) { return static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n)); };
  for (int round = 0; round < 200; ++round) {
    const std::int32_t length = memo->GetTextLen();
    switch (below(5)) {
      case 0:
        memo->setSelStart(below(length));
        memo->setSelText(below(2) == 0 ? "\t" : "xy");
        break;
      case 1: {
        const std::int32_t from = below(length);
        Select(from, std::min(length, from + below(3) + 1));
        memo->setSelText("");
        break;
      }
      case 2:
        Select(below(length), below(length));
        break;
      case 3:
        memo->Options ^= lxoWindowsSelColors;
        break;
      default:
        break;
    }
    memo->setDisplayLeft(below(400000));
    const Picture fromMarks = Snapshot(*memo);
    memo->Navigators().PenMarks().DropFrom(0);
    const Picture fromStart = Snapshot(*memo);
    ASSERT_TRUE(fromMarks == fromStart) << "round " << round << ", display left " << memo->DisplayLeft();
  }
}

TEST_F(MemoPaint, UnbrokenLinePaintedFromFormatMarksEqualsPaintingItFromItsStart) {
  // A line long enough for the formatter to mark it, with tabs and style codes, edited and
  // scrolled at random: painted from the formatter's marks (the pen's dropped), each picture
  // equals a twin's painted from the line's start. The twin's one attribute record, on its
  // last character and never in view, keeps the formatter's marks out of its paint.
  memo->setStaticFormat(true);
  memo->setWordWrap(false);
  TLexmira* twin = new TLexmira(nullptr);
  Setup(*twin);
  twin->setStaticFormat(true);
  twin->setWordWrap(false);
  std::mt19937 rng(77);
  // Tabs are rare, so that a width off by a pixel is not taken back by the next tab stop.
  const std::string alphabet = std::string("abcdefgh    W") + kCodeBold;
  std::string text;
  while (text.size() < 90000) text += rng() % 3000 == 0 ? '\t' : alphabet[rng() % alphabet.size()];
  Load(*memo, text);
  Load(*twin, text);
  memo->HideSelection = false;
  twin->HideSelection = false;
  const auto bothSelect = [&](std::int32_t from, std::int32_t to) {
    for (TLexmira* m : {memo, twin}) {
      m->setSelStart(from);
      m->setSelLength(to - from);
    }
  };
  const auto below = [&](std::int32_t n) { return static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n)); };
  twin->SetDynStyle(twin->GetTextLen() - 1, twin->GetTextLen(), lxfsBold, false, 0, 0, kNoColor, kNoColor, false);
  for (int round = 0; round < 60; ++round) {
    const std::int32_t editable = memo->GetTextLen() - 100;
    switch (below(4)) {
      case 0: {
        const std::int32_t at = below(editable);
        bothSelect(at, at);
        const std::string typed = below(2) == 0 ? std::string("\t") : std::string(1, kCodeBold) + "xy";
        for (TLexmira* m : {memo, twin}) m->setSelText(typed);
        break;
      }
      case 1: {
        const std::int32_t from = below(editable);
        bothSelect(from, from + below(3000) + 1);
        for (TLexmira* m : {memo, twin}) m->setSelText("");
        break;
      }
      case 2:
        bothSelect(below(editable), below(editable));
        break;
      default:
        break;
    }
    const std::int32_t left = below(memo->GetTextLen() * 4);
    memo->setDisplayLeft(left);
    twin->setDisplayLeft(left);
    memo->Navigators().PenMarks().DropFrom(0);
    twin->Navigators().PenMarks().DropFrom(0);
    const Picture fromFormatMarks = Snapshot(*memo);
    const Picture fromStart = Snapshot(*twin);
    ASSERT_TRUE(fromFormatMarks == fromStart) << "round " << round << ", display left " << left;
  }
  twin->Free();
}

// The memo's text is in the code page of its font character set: it is drawn and measured as
// that code page reads it. The expected line is Qt's drawing of the same characters in the
// same face, each where the memo places it, at the sum of the advances before it.
TEST_F(MemoPaint, TextIsDrawnAndMeasuredInItsFontCharactersCodePage) {
  memo->MemoFont.Name = "DejaVu Sans";
  memo->FontChanged();
  for (const CodePageText& c : kCodePageTexts) {
    SCOPED_TRACE(c.name);
    // Set after the text, so that the memo measures its text again when its code page changes.
    Load(*memo, c.bytes);
    memo->SetFontCharset(c.charset);
    const QString unicode = QString::fromUtf16(c.unicode);
    const QFont font(QString::fromStdString(memo->MemoFont.Name), memo->MemoFont.Size);
    const QFontMetrics metrics(font);
    int x = memo->LeftMargin();
    QImage expected(memo->ClientWidth(), memo->ClientHeight(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      p.setFont(font);
      p.setPen(Qt::black);
      for (const QChar ch : unicode) {
        p.drawText(QPoint(x, metrics.ascent()), QString(ch));
        x += metrics.horizontalAdvance(ch);
      }
    }
    memo->setSelStart(static_cast<std::int32_t>(c.bytes.size()));
    EXPECT_EQ(memo->CaretX(), x);
    memo->setSelStart(0);
    const Picture shown = Snapshot(*memo);
    // The text line alone: the end-of-text line lies below it.
    int differing = 0;
    for (int y = 0; y < memo->LineHeight(); ++y) {
      for (int px = 0; px < shown.width; ++px) {
        const QRgb want = expected.pixel(px, y);
        const unsigned char* got = shown.At(px, y);
        differing += got[0] != qRed(want) || got[1] != qGreen(want) || got[2] != qBlue(want);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
