// The one edit path: replacing the selection, what it does to navigators, breaks and style
// codes, notification, the text accessors, and loading.

#include <QClipboard>
#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "MemoFixture.h"
#include "tests/support/KeyDriver.h"
#include "tests/support/SanitizedRuntime.h"
#include "editor/document/LinesList.h"
#include "editor/document/ParAccessors.h"
#include "editor/format/FontAdvanceMeasure.h"
#include "editor/format/UnbrokenLine.h"

namespace {

using MemoEdit = MemoFixture;

TEST_F(MemoEdit, ReplacingTheSelectionLeavesTheCaretAfterTheNewText) {
  Load("hello world");
  Select(6, 11);
  memo->setSelText("there\r\nnext");
  EXPECT_EQ(Text(), "hello there\r\nnext");
  EXPECT_EQ(memo->getSelStart(), 17);
  EXPECT_EQ(memo->SelLength(), 0);
  EXPECT_EQ(memo->GetParCount(), 2);
  EXPECT_TRUE(memo->Modified);
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoEdit, SelectionEndsBetweenCrAndLfMoveBeforeTheCr) {
  struct Case {
    std::int32_t from, to;
    const char* expected;
  };
  // "ab" CR LF "cd": position 3 lies between the CR and the LF.
  for (const Case& c : {Case{3, 5, "abXd"}, Case{1, 3, "aX\r\ncd"}, Case{3, 3, "abX\r\ncd"}}) {
    Load("ab\r\ncd");
    memo->setSelStart(c.from);
    memo->setSelLength(c.to - c.from);
    memo->SetSelTextBuf("X");
    EXPECT_EQ(Text(), c.expected) << c.from << ".." << c.to;
    EXPECT_NO_THROW(memo->CheckIntegrity());
  }
}

TEST_F(MemoEdit, NavigatorsBeforeInsideAndAfterTheEdit) {
  Load("0123456789\r\nabcdef");
  auto before = memo->NewNavigator();
  auto inside = memo->NewNavigator();
  auto insideRight = memo->NewNavigator();
  auto after = memo->NewNavigator();
  before->SetPos(2);
  inside->SetPos(5);
  insideRight->SetPos(5);
  insideRight->StickRight = true;
  after->SetPos(14);  // 'c' of the second paragraph
  auto* doomed = new TLexmNavigator(memo->Paragraphs(), &memo->Navigators());
  doomed->AutoFree = true;
  doomed->SetPos(6);
  bool freed = false;
  doomed->OnFree = [&](TLexmNavigator*) { freed = true; };

  Select(4, 8);
  memo->SetSelTextBuf("XY\r\nZ");
  ASSERT_EQ(Text(), "0123XY\r\nZ89\r\nabcdef");
  EXPECT_EQ(before->GetPos(), 2);
  EXPECT_EQ(inside->GetPos(), 4);
  EXPECT_EQ(insideRight->GetPos(), 9);
  EXPECT_EQ(after->GetPos(), 15);
  EXPECT_EQ(after->GetParNb(), 2);
  EXPECT_EQ(after->GetText(), 'c');
  EXPECT_TRUE(freed);
}

TEST_F(MemoEdit, AnEmptyReplacementOfAnEmptySelectionChangesNothing) {
  Load("abc");
  int before = 0;
  int changes = 0;
  memo->OnBeforeChange = [&](TLexmira*, const char*&) { ++before; };
  memo->OnChange = [&](TObject*) { ++changes; };
  memo->setSelStart(1);
  memo->SetSelTextBuf(nullptr);
  memo->SetSelTextBuf("");
  memo->Clear();
  memo->Clear();
  EXPECT_EQ(before, 4);
  EXPECT_EQ(changes, 1);  // only the first Clear changed the text
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(memo->getUndoCount(), 1);
}

TEST_F(MemoEdit, BeforeChangeMaySubstituteTheText) {
  memo->OnBeforeChange = [](TLexmira*, const char*& text) { text = "other"; };
  memo->SetSelTextBuf("typed");
  EXPECT_EQ(Text(), "other");
}

TEST_F(MemoEdit, TextBuffersOfEverySize) {
  Load("abc\r\nde");
  Select(1, 5);
  char buffer[16];
  for (std::int32_t size : {0, -1}) {
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(memo->GetTextBuf(buffer, size), 0);
    EXPECT_EQ(memo->GetSelTextBuf(buffer, size), 0);
    EXPECT_EQ(buffer[0], '#') << "nothing is written with size " << size;
  }
  EXPECT_EQ(memo->GetTextBuf(buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(memo->GetTextBuf(buffer, 5), 4);
  EXPECT_STREQ(buffer, "abc\r");
  EXPECT_EQ(memo->GetTextBuf(buffer, 16), 7);
  EXPECT_STREQ(buffer, "abc\r\nde");
  EXPECT_EQ(memo->GetSelTextBuf(buffer, 16), 4);
  EXPECT_STREQ(buffer, "bc\r\n");
  EXPECT_EQ(memo->GetTextPart(-5, 3), "abc");
  EXPECT_EQ(memo->GetTextPart(6, 100), "e");
  EXPECT_EQ(memo->GetTextPart(4, 2), "");
}

TEST_F(MemoEdit, SetParsBufBeyondTheEndAppendsParagraphs) {
  Load("a");
  memo->setParsBuf(memo->GetParCount() + 2, "x");
  EXPECT_EQ(Text(), "a\r\n\r\n\r\nx");
  memo->setParString(1, "mid");
  EXPECT_EQ(Text(), "a\r\nmid\r\n\r\nx");
  EXPECT_EQ(memo->getParString(3), "x");
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoEdit, EmptyStyleCodePairsAreRemovedInStaticFormat) {
  memo->setStaticFormat(true);
  // A code typed alone is closed at once to keep the style of what follows: the pair is empty.
  Type("a\2\2b");
  EXPECT_EQ(Text(), "ab");
  EXPECT_EQ(memo->getSelStart(), 2);
  memo->Clear();
  memo->SetSelTextBuf("\2x\2");
  EXPECT_EQ(Text(), "\2x\2");
  memo->setSelStart(0);
  memo->setSelText("\3\1\1\3");
  EXPECT_EQ(Text(), "\2x\2") << "nested empty pairs go too";
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoEdit, NotificationClientsHearChangesInOrder) {
  struct Client : IlxsNotify {
    void Notify(TLexmira*, TlxEvents events) override { seen.push_back(events); }
    std::vector<TlxEvents> seen;
  } client;
  memo->NotifyList = {nullptr, &client};
  memo->SetSelTextBuf("x");
  ASSERT_GE(client.seen.size(), 2u);
  EXPECT_EQ(client.seen.front(), lxEvent(lxeBeforeChange));
  EXPECT_NE(std::find(client.seen.begin(), client.seen.end(), lxEvent(lxeChange)), client.seen.end());
  EXPECT_EQ(memo->NotifyList.size(), 1u) << "null entries are packed away";
}

class FailingStream : public TStream {
 public:
  std::int32_t Read(void*, std::int32_t) override { throw EReadError("Stream read error"); }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, WORD origin) override { return origin == soFromEnd ? 100 : offset; }
};

TEST_F(MemoEdit, AFailedLoadLeavesAnEmptyConsistentDocument) {
  Load("some text\r\nmore");
  Select(3, 6);
  memo->setSelText("X");
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  FailingStream broken;
  EXPECT_THROW(memo->LoadFromStream(broken), EReadError);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(memo->getSelStart(), 0);
  EXPECT_EQ(memo->TopOrigin(), 0);
  EXPECT_EQ(memo->getUndoCount(), 0);
  EXPECT_EQ(memo->UpdateCount(), 0);
  EXPECT_GE(memo->GetParCount(), 1);
  memo->SetSelTextBuf("again");
  EXPECT_EQ(Text(), "again");
  EXPECT_NO_THROW(memo->CheckIntegrity());
}

TEST_F(MemoEdit, SaveWritesWhatWasLoaded) {
  Load("one\r\ntwo\r\n");
  TMemoryStream out;
  memo->SaveToStream(out);
  EXPECT_EQ(std::string(static_cast<const char*>(out.Memory()), static_cast<std::size_t>(out.Size())),
            "one\r\ntwo\r\n");
}

TEST_F(MemoEdit, AnExceptionInAnEditRestoresEveryBracket) {
  Load("abc");
  Select(0, 1);
  memo->setSelText("X");
  memo->OnBeforeChange = [](TLexmira*, const char*&) { throw Exception("refused"); };
  EXPECT_THROW(memo->Undo(), Exception);
  EXPECT_EQ(memo->UpdateCount(), 0);
  EXPECT_TRUE(memo->CanUndo()) << "the history is as it was";
  memo->OnBeforeChange = nullptr;
  memo->Undo();
  EXPECT_EQ(Text(), "abc");
}

// A memo that tells when it is destroyed.
class WatchedMemo : public TLexmira {
 public:
  WatchedMemo(bool& destroyed) : TLexmira(nullptr), destroyed_(destroyed) {}
  ~WatchedMemo() override { destroyed_ = true; }

 private:
  bool& destroyed_;
};

TEST(MemoLifetime, AMemoFreedInItsOwnHandlerGoesWhenTheOutermostHandlerReturns) {
  bool destroyed = false;
  bool destroyedInside = true;
  auto* m = new WatchedMemo(destroyed);
  constexpr UINT kInner = WM_USER + 20;
  constexpr UINT kOuter = WM_USER + 21;
  m->SetMemoHandler(kInner, [m](TMessage&) { m->Free(); });
  m->SetMemoHandler(kOuter, [&, m](TMessage&) {
    TMessage inner{kInner, 0, 0, 0};
    m->WndProc(inner);
    destroyedInside = destroyed;
  });
  TMessage outer{kOuter, 0, 0, 0};
  m->WndProc(outer);
  EXPECT_FALSE(destroyedInside);
  EXPECT_TRUE(destroyed);
}

}  // namespace

namespace {

TEST(MemoLifetime, NavigatorsOfOthersOutliveTheMemo) {
  TLexmira* m = new TLexmira(nullptr);
  auto kept = m->NewNavigator();
  auto* owned = new TLexmNavigator(m->Paragraphs(), &m->Navigators());
  owned->AutoFree = true;
  bool freed = false;
  owned->OnFree = [&](TLexmNavigator*) { freed = true; };
  m->Free();
  EXPECT_TRUE(freed);
  kept.reset();  // lets go of nothing: the registry is gone
}

}  // namespace

namespace {

TEST_F(MemoEdit, BuffersOfPartsParagraphsAndLines) {
  Load("abc\r\ndefg");
  EXPECT_EQ(memo->GetTextPartBuf(6, 5), nullptr);
  EXPECT_STREQ(memo->GetTextPartBuf(5, 5).get(), "");
  EXPECT_STREQ(memo->GetTextPartBuf(-3, 4).get(), "abc\r");
  EXPECT_STREQ(memo->getParsBuf(1).get(), "defg");
  EXPECT_STREQ(memo->getLinesBuf(1).get(), "defg");
  EXPECT_EQ(memo->getLinesBuf(2), nullptr);
  EXPECT_EQ(memo->getLinesBuf(-1), nullptr);
  EXPECT_EQ(memo->getChar(3), '\r');
  EXPECT_EQ(memo->getChar(4), '\n');
  EXPECT_EQ(memo->getChar(6), 'e');
  memo->setSelStart(6);
  EXPECT_EQ(memo->getCurrentWord(), "defg");
}

}  // namespace

namespace {

using MemoLongLine = MemoFixture;

// length characters drawn from alphabet.
std::string RandomText(std::mt19937& rng, const std::string& alphabet, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[rng() % alphabet.size()];
  return text;
}

// Widths saved along a long line speed up the caret's x; after every edit, attribute change
// and move it must equal the x a walk from the line's start gives.
TEST_F(MemoLongLine, CaretXEqualsAWalkFromTheLineStartAfterEveryChange) {
  std::mt19937 rng(55);
  const std::string alphabet = std::string("abcdefgh  \t\t") + kCodeBold + kCodeItalic;
  auto randomText = [&](std::size_t length) { return RandomText(rng, alphabet, length); };
  for (const bool codes : {true, false}) {
    SCOPED_TRACE(codes);
    memo->setWordWrap(false);
    memo->setStaticFormat(codes);
    Load(randomText(20000));
    auto randomPos = [&] { return static_cast<std::int32_t>(rng() % (memo->GetTextLen() + 1)); };
    for (int step = 0; step < 150; ++step) {
      const std::int32_t at = randomPos();
      switch (rng() % 5) {
        case 0: memo->setSelStart(at); Type(randomText(1 + rng() % 3)); break;
        case 1: Select(at, std::min(at + static_cast<std::int32_t>(rng() % 50), memo->GetTextLen())); memo->setSelText(""); break;
        case 2: Select(std::min(at, randomPos()), std::max(at, randomPos())); memo->SetBold(); break;
        case 3: memo->setSelStart(memo->GetTextLen()); break;
        default: memo->setSelStart(at); break;
      }
      TLexmNavigator walk(memo->Paragraphs(), nullptr, &memo->NavLayout());
      walk.SetPos(memo->CaretNav().GetPos());
      ASSERT_EQ(memo->CaretNav().GetDisplayX(), walk.GetDisplayX()) << "step " << step;
      ASSERT_EQ(memo->CaretNav().getDisplayWidth(), walk.getDisplayWidth()) << "step " << step;
    }
  }
}

}  // namespace

namespace {

// Wide characters: 'W' and the upper half of the code page.
std::int32_t WideAdvance(unsigned char c) { return c == 'W' ? 23 : c >= 0x80 ? 17 : 10; }

// Narrow and wide characters, blanks, style codes, and tabs where they should be dense.
std::string WideAlphabet(bool denseTabs) {
  return std::string("abcdW\xE9\xFF      ") + (denseTabs ? "\t" : "") + kCodeBold + kCodeItalic;
}

// Measures from advance tables, and says so, so that lines are measured by look-ups.
class TableMeasure : public FakeMeasure {
 public:
  TableMeasure() : FakeMeasure(WideAdvance) {
    for (int c = 0; c < 256; ++c) {
      plain_[static_cast<std::size_t>(c)] = WideAdvance(static_cast<unsigned char>(c));
      bold_[static_cast<std::size_t>(c)] = plain_[static_cast<std::size_t>(c)] + 2;
    }
  }
  void SelectStyle(TLexmFontStyles style) override {
    FakeMeasure::SelectStyle(style);
    table_ = (style & lxfsBold) ? bold_.data() : plain_.data();
  }
  const std::int32_t* Advances() override { return table_; }

 private:
  std::array<std::int32_t, 256> plain_{};
  std::array<std::int32_t, 256> bold_{};
  const std::int32_t* table_ = plain_.data();
};

// Every run reaches 3 pixels past its advances, which a word's width leaves out once.
class OverhangMeasure : public FakeMeasure {
 public:
  OverhangMeasure() : FakeMeasure(WideAdvance) {}
  std::int32_t TextExtent(const char* text, std::int32_t count) override {
    return count > 0 ? FakeMeasure::TextExtent(text, count) + 3 : 0;
  }
};

// A line long enough to keep its formatting marks is re-measured after an edit only near it;
// the memo gets random edits, its twin the same ones and then a full format each time, and
// the widths of their lines must agree, as must the caret x with a walk from the line start
// that measures character by character.
TEST_F(MemoLongLine, WidthAfterEveryEditEqualsAFullFormat) {
  std::mt19937 rng(5555);
  // Dense tabs absorb most shifts at once; with few, a shift travels far before a tab.
  // Deletions take a short text below the length that keeps marks; a longer one keeps them,
  // so that the caret goes on from them through styles the codes toggle.
  struct Case {
    bool overhang, codes, denseTabs;
    std::size_t length = 70000;
    int steps = 60;
  };
  for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, false, true},
                        Case{true, true, false}, Case{false, true, false, 100000, 20}}) {
    const bool codes = c.codes;
    const std::string alphabet = WideAlphabet(c.denseTabs);
    auto randomText = [&](std::size_t length) { return RandomText(rng, alphabet, length); };
    {
      SCOPED_TRACE(testing::Message() << "overhang " << c.overhang << " codes " << codes << " dense tabs "
                                      << c.denseTabs << " length " << c.length);
      std::array<TLexmira*, 2> memos{memo, new TLexmira(nullptr)};
      Setup(*memos[1]);
      memo->ScrollTime = 0;
      KeyDriver keys{*memo};
      std::string text = randomText(c.length);
      for (int k = 0; k < 4; ++k) text[rng() % text.size()] = '\t';
      for (TLexmira* m : memos) {
        m->SetTextMeasure(c.overhang ? std::unique_ptr<TLexmTextMeasure>(std::make_unique<OverhangMeasure>())
                                   : std::make_unique<TableMeasure>());
        m->setWordWrap(false);
        m->setStaticFormat(codes);
        TMemoryStream stream = StreamOfText(text);
        m->LoadFromStream(stream);
      }
      for (int step = 0; step < c.steps; ++step) {
        const auto at = static_cast<std::int32_t>(rng() % (memo->GetTextLen() + 1));
        const auto span = static_cast<std::int32_t>(rng() % 3 == 0 ? rng() % 9000 : rng() % 20);
        const std::int32_t to = std::min(at + span, memo->GetTextLen());
        const int kind = static_cast<int>(rng() % 6);
        const std::string typed = randomText(kind == 4 ? 5000 : 1 + rng() % 3);
        for (TLexmira* m : memos) {
          m->setSelStart(at);
          m->setSelLength(to - at);
          switch (kind) {
            case 0: m->setSelText(""); break;
            case 1: m->setSelText("\t"); break;
            case 2: m->setSelText(std::string(1 + static_cast<std::size_t>(at % 3), ' ')); break;
            // Attributes (without codes) turn the marks off: late, so that most steps use them.
            case 3: if (codes || step >= 45) m->SetBold(); break;
            default: m->setSelText(typed); break;
          }
        }
        memos[1]->Reformat();
        ASSERT_EQ(memo->GetTextContent(), memos[1]->GetTextContent());
        const LineInfo edited = GetFirstLine(memo->Paragraphs().getParPointers(0));
        const LineInfo fresh = GetFirstLine(memos[1]->Paragraphs().getParPointers(0));
        ASSERT_EQ(edited.width, fresh.width) << "step " << step;
        ASSERT_EQ(edited.fullWidth, fresh.fullWidth) << "step " << step;
        ASSERT_EQ(edited.stop, fresh.stop) << "step " << step;
        // The walk measures through the layout's text widths, without tables or marks. Ctrl+End
        // comes first, while the edit has left no marks of the caret's own past it.
        for (int probe = 0; probe < 4; ++probe) {
          if (probe == 0) {
            keys.Click(Qt::Key_End, Qt::ControlModifier);
          } else {
            memo->setSelStart(static_cast<std::int32_t>(rng() % (memo->GetTextLen() + 1)));
          }
          TLexmNavLayout measured = memo->NavLayout();
          measured.advances = nullptr;
          TLexmNavigator walk(memo->Paragraphs(), nullptr, &measured);
          walk.SetPos(memo->CaretNav().GetPos());
          ASSERT_EQ(memo->CaretNav().GetDisplayX(), walk.GetDisplayX()) << "step " << step << " probe " << probe;
          if (probe == 1) {
            ASSERT_EQ(memo->CaretNav().getDisplayWidth(), walk.getDisplayWidth()) << "step " << step;
            // And back: the x of the position, or a pixel either side, finds what a walk finds.
            const std::int32_t x = walk.GetDisplayX() + step % 3 - 1;
            TLexmNavigator found(memo->Paragraphs(), nullptr, &memo->NavLayout());
            found.SetPos(walk.GetPos());
            found.SetDisplayX(x);
            walk.SetDisplayX(x);
            ASSERT_EQ(found.GetPos(), walk.GetPos()) << "step " << step;
          }
        }
      }
      memos[1]->Free();
    }
  }
}

// Counts the characters measured, so that a test can tell a walk near an edit from one over a
// whole line.
class CountingMeasure : public FakeMeasure {
 public:
  std::int32_t TextExtent(const char* text, std::int32_t count) override {
    measured += count;
    return FakeMeasure::TextExtent(text, count);
  }
  std::int64_t measured = 0;
};

// The lines of every paragraph: where each starts and stops, its two widths, the code style it
// starts in and the attribute records before it.
std::vector<std::array<std::int32_t, 6>> AllLines(TLexmira& m) {
  std::vector<std::array<std::int32_t, 6>> lines;
  TLinesList list;
  for (std::int32_t p = 0; p < m.GetParCount(); ++p) {
    list.SetPar(m.Paragraphs().getParPointers(p));
    for (std::int32_t k = 0; k < list.GetCount(); ++k) {
      const LineInfo line = list.GetItem(k);
      lines.push_back({line.start, line.stop, line.width, line.fullWidth, line.startStyle, line.dynIndex});
    }
  }
  return lines;
}

// Where two memos' lines first differ, and how, for a failure to show.
std::string FirstDifference(TLexmira& a, TLexmira& b) {
  const auto x = AllLines(a);
  const auto y = AllLines(b);
  std::size_t k = 0;
  while (k < x.size() && k < y.size() && x[k] == y[k]) ++k;
  std::ostringstream out;
  out << "line " << k << " of " << x.size() << " / " << y.size();
  for (const auto* lines : {&x, &y}) {
    out << "\n ";
    for (std::size_t i = k > 0 ? k - 1 : 0; i < std::min(k + 3, lines->size()); ++i) {
      const auto& line = (*lines)[i];
      out << " [" << line[0] << ", " << line[1] << ") " << line[2] << '/' << line[3] << " s" << line[4] << " d" << line[5];
    }
  }
  return out.str();
}

// The x a navigator that stands at pos in m finds; one of its own, so that the memo's caret and
// marks of its own stay as they are.
std::int32_t XAt(TLexmira& m, std::int32_t pos) {
  TLexmNavigator nav(m.Paragraphs(), nullptr, &m.NavLayout());
  nav.SetPos(pos);
  return nav.GetDisplayX();
}

// The formatting marks of every long unbroken line of the edited memo against its twin's fresh
// format: as far apart as a fresh format keeps them, with the tabs and code style the text
// before each gives, and at the x the twin finds there, as at random positions.
void ExpectMarksAsAFreshFormat(TLexmira& edited, TLexmira& fresh, std::mt19937& rng) {
  for (std::int32_t p = 0; p < edited.GetParCount(); ++p) {
    const ParInfo* par = edited.Paragraphs().getParPointers(p);
    if (!(par->state & lxpHasExtra) || !(par->state & lxpFormatted)) continue;
    const FormatMarks& kept = par->extra->formatMarks;
    const std::string_view text(par->text, static_cast<std::size_t>(GetParLength(par)));
    if (kept.marks.empty() || kept.length != GetParLength(par)) continue;
    const bool resumesFromMarks = FormatMarksOf(edited.NavLayout(), par, GetFirstLine(par)) != nullptr;
    TLexmFontStyles style = GetStartAttrib(par);
    std::int32_t last = 0;
    for (const FormatMark& mark : kept.marks) {
      SCOPED_TRACE(testing::Message() << "paragraph " << p << ", mark at " << mark.offset << " of "
                                      << kept.marks.size());
      ASSERT_GE(mark.offset - last, kFormatMarkStride);
      const std::string_view before = text.substr(static_cast<std::size_t>(last), static_cast<std::size_t>(mark.offset - last));
      ASSERT_EQ(mark.tabBefore, before.find('\t') != std::string_view::npos);
      if (edited.getStaticFormat()) {
        for (char c : before) style = XORStyleCode(style, static_cast<unsigned char>(c));
      }
      ASSERT_EQ(mark.codeStyle, style);
      // The x of the mark itself is its width, where the navigator goes on from it.
      if (resumesFromMarks) {
        ASSERT_EQ(XAt(edited, par->absOffset + mark.offset), XAt(fresh, par->absOffset + mark.offset));
      }
      last = mark.offset;
    }
    ASSERT_EQ(kept.tabAfterLast, text.substr(static_cast<std::size_t>(last)).find('\t') != std::string_view::npos)
        << "paragraph " << p;
  }
  // Without advance tables a navigator walks from the line's start, as the caret's checks do.
  const TLexmNavLayout& layout = edited.NavLayout();
  if (!layout.advances(layout.fontStyle)) return;
  for (int probe = 0; probe < 20; ++probe) {
    const auto pos = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(edited.GetTextLen() + 1));
    ASSERT_EQ(XAt(edited, pos), XAt(fresh, pos)) << "position " << pos;
  }
}

// Breaking a long line, joining it again (one break or a range across several), typing,
// replacing, undo and redo (single edits and groups made in brackets) re-measure from the
// formatting marks near the change, which the new paragraphs take from the old ones; with word
// wrap on they re-break from the line of the change until the breaks meet the old ones, which
// the new paragraphs take over too. The memo and its twin get the same keys and edits (and
// font changes, one inside an edit's bracket), the twin a full format after each, and their
// lines, text and caret must agree, as must the caret x with a walk from the line's start, and
// the marks of long unbroken lines and the x of random positions with the twin's. Long words,
// cut where the line ends, tabs and style codes stand at the ends of lines. Besides fonts of
// made-up advances, two of the system's (a proportional and a fixed-pitch one).
TEST_F(MemoLongLine, BreaksJoinsUndoAndRedoFormatAsAFullFormatDoes) {
  std::mt19937 rng(777);
  const int kWrappedSteps = test_support::OnSanitizedRuntime() ? 60 : 150;
  struct Case {
    bool overhang, codes, denseTabs, wrap;
    int steps = 80;
    bool systemFonts = false;
    bool altFace = false;  // the alternate font another face, of other widths, and its code in the text
  };
  for (const Case& c : {Case{false, false, false, false}, Case{false, true, true, false},
                        Case{true, false, true, false}, Case{true, true, false, false},
                        Case{false, false, false, true, kWrappedSteps}, Case{false, true, true, true, kWrappedSteps},
                        Case{true, false, true, true, kWrappedSteps}, Case{true, true, false, true, kWrappedSteps},
                        Case{false, true, true, false, 80, true}, Case{false, true, false, false, 80, true},
                        Case{false, true, true, false, 80, true, true}}) {
    SCOPED_TRACE(testing::Message() << "overhang " << c.overhang << " codes " << c.codes << " dense tabs "
                                    << c.denseTabs << " wrap " << c.wrap << " system fonts " << c.systemFonts
                                    << " alternate face " << c.altFace);
    const std::string alphabet = WideAlphabet(c.denseTabs) + (c.altFace ? std::string(1, kCodeAltFont) : "");
    auto randomText = [&](std::size_t length) {
      std::string text = RandomText(rng, alphabet, length);
      // Words longer than a line, which wrapping cuts.
      for (std::size_t at = rng() % 3000; c.wrap && at + 400 < text.size(); at += 1000 + rng() % 3000) {
        text.replace(at, 0, std::string(40 + rng() % 300, "aW\xE9"[rng() % 3]));
      }
      return text;
    };
    std::array<TLexmira*, 2> memos{memo, new TLexmira(nullptr)};
    Setup(*memos[1]);
    std::array<KeyDriver, 2> keys{KeyDriver{*memos[0]}, KeyDriver{*memos[1]}};
    const std::string text = randomText(150000);
    auto measure = [&](bool other) -> std::unique_ptr<TLexmTextMeasure> {
      if (c.systemFonts) {
        TFont font;
        font.Name = other ? "DejaVu Sans Mono" : "Liberation Sans";
        font.Size = other ? 10 : 9;
        TFont altFont = font;
        if (c.altFace) altFont.Name = other ? "Liberation Serif" : "DejaVu Sans";
        return std::make_unique<TFontAdvanceMeasure>(font, altFont);
      }
      if (other != c.overhang) return std::make_unique<OverhangMeasure>();
      return std::make_unique<TableMeasure>();
    };
    for (TLexmira* m : memos) {
      m->SetTextMeasure(measure(false));
      m->setWordWrap(c.wrap);
      m->setStaticFormat(c.codes);
      TMemoryStream stream = StreamOfText(text);
      m->LoadFromStream(stream);
    }
    // The memo against its twin, which formats the whole text after each step.
    auto expectAsAFullFormat = [&](int step, int kind) {
      memos[1]->Reformat();
      // A font changed inside a bracket leaves the paragraphs its edits did not reach to be
      // formatted when they are shown, which a window would do now.
      memo->setUpdateMode(umOnNeed);
      memo->setUpdateMode(umImmediate);
      ASSERT_EQ(memo->GetTextContent(), memos[1]->GetTextContent()) << "step " << step;
      ASSERT_EQ(memo->CaretNav().GetPos(), memos[1]->CaretNav().GetPos()) << "step " << step;
      ASSERT_TRUE(AllLines(*memo) == AllLines(*memos[1]))
          << "step " << step << " kind " << kind << ": " << FirstDifference(*memo, *memos[1]);
      ASSERT_NO_THROW(memo->CheckIntegrity()) << "step " << step;
      ASSERT_EQ(memo->CaretNav().getVisibleLineNumber(), memos[1]->CaretNav().getVisibleLineNumber())
          << "step " << step;
      TLexmNavLayout measured = memo->NavLayout();
      measured.advances = nullptr;
      TLexmNavigator walk(memo->Paragraphs(), nullptr, &measured);
      walk.SetPos(memo->CaretNav().GetPos());
      ASSERT_EQ(memo->CaretNav().GetDisplayX(), walk.GetDisplayX()) << "step " << step;
      ASSERT_EQ(memo->CaretNav().GetDisplayX(), memos[1]->CaretNav().GetDisplayX()) << "step " << step;
      ASSERT_NO_FATAL_FAILURE(ExpectMarksAsAFreshFormat(*memo, *memos[1], rng)) << "step " << step << " kind " << kind;
    };
    bool otherFont = false;
    for (int step = 0; step < c.steps; ++step) {
      const auto at = static_cast<std::int32_t>(rng() % (memo->GetTextLen() + 1));
      const auto par = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(memo->GetParCount()));
      const auto span = static_cast<std::int32_t>(rng() % (rng() % 2 ? 20000 : 300));
      const auto elsewhere = static_cast<std::int32_t>(rng() % (memo->GetTextLen() + 1));
      const int kind = static_cast<int>(rng() % 13);
      const std::string typed = randomText(1 + rng() % (kind == 8 ? 600 : 4));
      if (kind == 9 || kind == 10) otherFont = !otherFont;
      for (std::size_t i = 0; i < memos.size(); ++i) {
        TLexmira& m = *memos[i];
        switch (kind) {
          case 0: m.setSelStart(at); keys[i].Click(Qt::Key_Return, Qt::NoModifier, "\r"); break;
          case 1: m.setSelStart(m.getParsOffset(par)); keys[i].Click(Qt::Key_Backspace); break;
          case 2: m.setSelStart(at); m.setSelLength(std::min(span, m.GetTextLen() - at)); m.setSelText(""); break;
          case 3: m.setSelStart(at); for (char ch : typed) m.setSelText(std::string(1, ch)); break;
          case 4: keys[i].Click(Qt::Key_Z, Qt::ControlModifier); break;
          case 5: keys[i].Click(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); break;
          case 6:
            // A group: two edits in one bracket, which one undo takes back together.
            m.BeginUpdate();
            m.setSelStart(at);
            m.setSelText(typed);
            m.setSelStart(std::max(at - 7, 0));
            m.setSelText("\r\n");
            m.EndUpdate();
            break;
          case 7: m.setSelStart(at); m.setSelText(typed + "\r\n" + typed); break;
          case 8: m.setSelStart(at); m.setSelLength(std::min(span, m.GetTextLen() - at)); m.setSelText(typed); break;
          case 9: m.SetTextMeasure(measure(otherFont)); m.Reformat(); break;
          case 11: {
            // A copy of a piece pasted elsewhere.
            const std::string copy = m.GetTextPart(at, at + span);
            m.setSelStart(elsewhere);
            m.setSelText(copy);
            break;
          }
          case 12:
            // Replace-all as an application makes it: one edit an occurrence.
            m.setSelStart(0);
            while (m.FindTxt("abc", true, true, false, false)) m.setSelText(typed);
            break;
          default:
            // A font changed between two edits of one bracket.
            m.BeginUpdate();
            m.setSelStart(at);
            m.setSelText(typed);
            m.SetTextMeasure(measure(otherFont));
            m.Reformat();
            m.setSelStart(std::max(at - 300, 0));
            m.setSelText(typed);
            m.EndUpdate();
            break;
        }
      }
      ASSERT_NO_FATAL_FAILURE(expectAsAFullFormat(step, kind));
    }
    // Everything undone, then redone: the breaks the edits made go with them.
    for (const bool undo : {true, false}) {
      for (TLexmira* m : memos) {
        while (undo ? m->CanUndo() : m->CanRedo()) undo ? m->Undo() : m->Redo();
      }
      ASSERT_NO_FATAL_FAILURE(expectAsAFullFormat(c.steps, undo ? -1 : -2)) << (undo ? "undo all" : "redo all");
    }
    memos[1]->Free();
  }
}

// The position a click at x in the paragraph that holds pos finds, as a navigator of m's own.
std::int32_t PosAtX(TLexmira& m, std::int32_t pos, std::int32_t x) {
  TLexmNavigator nav(m.Paragraphs(), nullptr, &m.NavLayout());
  nav.SetPos(pos);
  nav.SetDisplayX(x);
  return nav.GetPos();
}

// Enter, a paste ending in a line break and a Delete whose selection joins two paragraphs, at
// each place around the first formatting marks of a long unbroken line with tabs and style
// codes: the paragraph that starts or goes on there is measured as a fresh memo measures it
// (lines, marks, the caret's x at its end, and the x of positions and clicks there).
TEST_F(MemoLongLine, BreaksAndJoinsAtAMarkFormatAsAFreshMemoDoes) {
  std::mt19937 rng(8787);
  const std::string head = "ab\r\n";
  const auto lineStart = static_cast<std::int32_t>(head.size());
  std::array<TLexmira*, 2> memos{memo, new TLexmira(nullptr)};
  Setup(*memos[1]);
  auto load = [](TLexmira& m, const std::string& text) {
    TMemoryStream stream = StreamOfText(text);
    m.LoadFromStream(stream);
  };
  const std::string line = RandomText(rng, WideAlphabet(true), 80000);
  struct Action {
    const char* name;
    std::function<void(std::int32_t offset)> run;
  };
  const Action actions[] = {
      {"Enter",
       [&](std::int32_t offset) {
         memo->setSelStart(lineStart + offset);
         KeyDriver{*memo}.Click(Qt::Key_Return, Qt::NoModifier, "\r");
       }},
      {"a paste ending in a line break",
       [&](std::int32_t offset) {
         QGuiApplication::clipboard()->setText("W\t\r\n");
         memo->setSelStart(lineStart + offset);
         memo->PasteFromClipboard();
       }},
      // From inside the short paragraph before the line: the tail of the line joins it.
      {"Delete joining",
       [&](std::int32_t offset) {
         Select(1, lineStart + offset);
         KeyDriver{*memo}.Click(Qt::Key_Delete);
       }},
  };
  // Without codes in effect a Delete joins without codes that restore the style after it.
  for (const bool codes : {true, false}) {
    for (TLexmira* m : memos) {
      m->SetTextMeasure(std::make_unique<TableMeasure>());
      m->setWordWrap(false);
      m->setStaticFormat(codes);
    }
    load(*memo, head + line);
    const std::vector<FormatMark> marks = memo->Paragraphs().getParPointers(1)->extra->formatMarks.marks;
    ASSERT_GE(marks.size(), 3U);
    for (std::size_t k = 0; k < 3; ++k) {
      for (std::int32_t offset = marks[k].offset - 1; offset <= marks[k].offset + 1; ++offset) {
        for (const Action& action : actions) {
          SCOPED_TRACE(testing::Message() << action.name << " at " << offset << ", mark " << k << " at "
                                          << marks[k].offset << (codes ? ", codes" : ""));
          load(*memo, head + line);
          action.run(offset);
          load(*memos[1], memo->GetTextContent());
          ASSERT_NO_THROW(memo->CheckIntegrity());
          ASSERT_TRUE(AllLines(*memo) == AllLines(*memos[1])) << FirstDifference(*memo, *memos[1]);
          ASSERT_NO_FATAL_FAILURE(ExpectMarksAsAFreshFormat(*memo, *memos[1], rng));
          // The caret at the end of the paragraph the edit left it in, and clicks along it.
          const std::int32_t caret = memo->CaretNav().GetPos();
          KeyDriver{*memo}.Click(Qt::Key_End);
          memos[1]->setSelStart(caret);
          KeyDriver{*memos[1]}.Click(Qt::Key_End);
          ASSERT_EQ(memo->CaretNav().GetPos(), memos[1]->CaretNav().GetPos());
          ASSERT_EQ(memo->CaretNav().GetDisplayX(), memos[1]->CaretNav().GetDisplayX());
          const std::int32_t end = memo->CaretNav().GetPos();
          for (const std::int32_t pos : {caret, caret + 1, caret + 4100, caret + 9000, end - 1, end}) {
            if (pos > end) continue;
            const std::int32_t x = XAt(*memos[1], pos);
            ASSERT_EQ(XAt(*memo, pos), x) << "position " << pos;
            for (const std::int32_t dx : {-1, 0, 1}) {
              ASSERT_EQ(PosAtX(*memo, pos, x + dx), PosAtX(*memos[1], pos, x + dx)) << "a click at " << x + dx;
            }
          }
        }
      }
    }
  }
  memos[1]->Free();
}

// Each of these actions on a long line measures a few strides of it, not the line: counted in
// characters measured, not in time. Measuring without advance tables, the caret walks from the
// line's start as far as its own marks tell, which the edits of a break or a join drop: those
// stand near the start, where the caret costs little. With word wrap on, the paragraph is
// re-broken from the line of the change until the breaks meet the old ones.
TEST_F(MemoLongLine, BreaksJoinsUndoAndRedoMeasureOnlyNearTheChange) {
  for (const bool wrap : {false, true}) {
    SCOPED_TRACE(wrap ? "word wrap on" : "word wrap off");
    auto measure = std::make_unique<CountingMeasure>();
    CountingMeasure& counted = *measure;
    memo->SetTextMeasure(std::move(measure));
    memo->setWordWrap(wrap);
    std::string text;
    // Tabs in a wrapped line count from its start; in an unbroken one each passes a shift on.
    for (int i = 0; text.size() < 400000; ++i) text += "word" + std::to_string(i % 97) + (wrap && i % 50 == 7 ? '\t' : ' ');
    Load(text);
    KeyDriver keys{*memo};
    memo->setSelStart(memo->GetTextLen() / 2);
    const std::int32_t nearStart = 6000;
    struct Action {
      const char* name;
      std::function<void()> run;
    };
    const Action actions[] = {
        {"typing", [&] { Type("abc"); }},
        {"undo", [&] { keys.Click(Qt::Key_Z, Qt::ControlModifier); }},
        {"redo", [&] { keys.Click(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Enter", [&] { memo->setSelStart(nearStart); keys.Click(Qt::Key_Return, Qt::NoModifier, "\r"); }},
        {"undo of Enter", [&] { keys.Click(Qt::Key_Z, Qt::ControlModifier); }},
        {"redo of Enter", [&] { keys.Click(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Backspace joining", [&] { keys.Click(Qt::Key_Backspace); }},
        {"undo of the join", [&] { keys.Click(Qt::Key_Z, Qt::ControlModifier); }},
        {"Enter far down", [&] { memo->setSelStart(memo->GetTextLen() - nearStart); keys.Click(Qt::Key_Return, Qt::NoModifier, "\r"); }},
        {"Backspace joining far down", [&] { keys.Click(Qt::Key_Backspace); }},
        // The tail a break makes below the view is formatted after the view's lines.
        {"Enter below the view",
         [&] {
           memo->ScrollTime = 0;
           memo->setTopOrigin(0);
           memo->setSelStart(memo->GetTextLen() / 4);
           keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
         }},
        {"Backspace joining below the view", [&] { keys.Click(Qt::Key_Backspace); }},
    };
    for (const Action& action : actions) {
      // Without wrap the caret walks the long line from its start after a break far down.
      if (!wrap && (std::strstr(action.name, "far down") || std::strstr(action.name, "below"))) continue;
      counted.measured = 0;
      action.run();
      // A few strides of marks and the caret's walk; a format of the whole line measures all of it.
      EXPECT_LT(counted.measured, static_cast<std::int64_t>(text.size() / 6)) << action.name;
    }
    EXPECT_EQ(memo->GetParCount(), 2);
  }
}

// Replace-all, made as an application makes it (one edit an occurrence), re-measures the long
// line near each occurrence from its formatting marks; the marks it leaves stand a stride
// apart, as a fresh format's do, however many edits realigned with them.
TEST_F(MemoLongLine, ReplaceAllLeavesTheMarksAStrideApart) {
  std::string text;
  for (int i = 0; text.size() < 100000; ++i) text += i % 40 == 0 ? "abc " : "word" + std::to_string(i % 97) + ' ';
  TFont font;
  font.Name = "DejaVu Sans Mono";
  font.Size = 10;
  memo->SetTextMeasure(std::make_unique<TFontAdvanceMeasure>(font, font));
  memo->setWordWrap(false);
  memo->setStaticFormat(true);
  Load(text);
  memo->setSelStart(0);
  int replaced = 0;
  for (; memo->FindTxt("abc", true, true, false, false); ++replaced) memo->setSelText(std::string(1, kCodeBold) + "wxyz" + kCodeBold);
  ASSERT_GT(replaced, 300);
  const std::vector<FormatMark>& marks = memo->Paragraphs().getParPointers(0)->extra->formatMarks.marks;
  ASSERT_FALSE(marks.empty());
  std::int32_t last = 0;
  for (const FormatMark& mark : marks) {
    EXPECT_GE(mark.offset - last, kFormatMarkStride) << "mark at " << mark.offset << " of " << marks.size();
    last = mark.offset;
  }
}

// An edit inside a bracket vouches for the marks it found; a change of the fonts in the same
// bracket (a new measure and a re-format, as a font change makes them) voids them, and the line
// is measured anew.
TEST_F(MemoLongLine, AFontChangedInTheEditsBracketVoidsTheMarks) {
  std::string text;
  for (int i = 0; text.size() < 100000; ++i) text += (i % 500 == 0 ? "\tword " : "word ");
  std::array<TLexmira*, 2> memos{memo, new TLexmira(nullptr)};
  Setup(*memos[1]);
  for (TLexmira* m : memos) {
    m->setWordWrap(false);
    TMemoryStream stream = StreamOfText(text);
    m->LoadFromStream(stream);
    m->BeginUpdate();
    m->setSelStart(60000);
    m->setSelText("a");
    m->SetTextMeasure(std::make_unique<FakeMeasure>([](unsigned char) { return 13; }));
    m->Reformat();
    m->EndUpdate();
  }
  memos[1]->Reformat();
  EXPECT_EQ(AllLines(*memo), AllLines(*memos[1]));
  memos[1]->Free();
}

}  // namespace

namespace {

class MemoRewrap : public MemoFixture {
 protected:
  // The memo and a twin that gets its text fresh, measured by the table, without scroll bars,
  // with style codes on, and shaped alike; the caller frees the twin.
  std::array<TLexmira*, 2> TableTwins(const std::function<void(TLexmira&)>& shape) {
    std::array<TLexmira*, 2> memos{memo, new TLexmira(nullptr)};
    Setup(*memos[1]);
    for (TLexmira* m : memos) {
      m->SetTextMeasure(std::make_unique<TableMeasure>());
      m->setScrollBars(ssNone);
      m->setStaticFormat(true);
      shape(*m);
    }
    return memos;
  }
  // The twin gets the memo's text fresh: their display lines must agree.
  ::testing::AssertionResult LinesAsInAFreshTwin(TLexmira& twin) {
    TMemoryStream stream = StreamOfText(memo->GetTextContent());
    twin.LoadFromStream(stream);
    if (AllLines(*memo) == AllLines(twin)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << FirstDifference(*memo, twin);
  }
};

// A word cut across lines after a short first word, split by a tab typed where its second line
// starts: its first part moves up beside the short word wherever it fits there, at every width,
// as in a fresh memo.
TEST_F(MemoRewrap, ACutWordSplitWhereItsSecondLineStartsMovesUpAsInAFreshMemo) {
  const std::string text = "a abcWabcWabcWabcWabcW";
  int cut = 0;  // the widths that cut the word after the short one
  for (std::int32_t width = 40; width <= 200; ++width) {
    std::array<TLexmira*, 2> memos{memo, new TLexmira(nullptr)};
    Setup(*memos[1]);
    for (TLexmira* m : memos) {
      m->SetTextMeasure(std::make_unique<TableMeasure>());
      m->setScrollBars(ssNone);
      m->SetBounds(0, 0, width, 200);
    }
    Load(text);
    const std::vector<std::array<std::int32_t, 6>> lines = AllLines(*memo);
    if (lines.size() > 2 && lines[1][0] == 2) {
      ++cut;
      memo->setSelStart(lines[2][0]);
      memo->setSelText("\t");
      EXPECT_TRUE(LinesAsInAFreshTwin(*memos[1])) << "width " << width;
    }
    memos[1]->Free();
  }
  EXPECT_GT(cut, 100);
}

// A paste that ends in a new paragraph below the view with an empty pair of style codes: the
// pair's clean-up moves the lines of a paragraph the caret had formatted meanwhile. Once the
// pending paragraphs are formatted, every one breaks as in a fresh memo; none keeps an empty
// line the codes left behind. With word wrap off, right alignment still breaks at the width.
TEST_F(MemoRewrap, AnEmptyCodePairPastedBelowTheViewLeavesNoLineBehind) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "last";
  const std::string pasted = std::string("x\r\n") + kCodeBold + kCodeBold + "abcdWabcdWabcdWabcdWabcdWabcdWabcd";
  for (const TlxUpdateMode mode : {umImmediate, umBackground, umOnNeed}) {
    for (const bool wrap : {true, false}) {
      for (const std::int32_t fromEnd : {0, 4}) {
        const std::array<TLexmira*, 2> memos = TableTwins([&](TLexmira& m) {
          m.setWordWrap(wrap);
          m.setAlignment(wrap ? lxaLeft : lxaRight);
          m.SetBounds(0, 0, 120, 100);
        });
        memo->setUpdateMode(mode);
        Load(text);
        memo->setSelStart(memo->GetTextLen() - fromEnd);
        memo->setSelText(pasted);
        memo->FormatNow(0, memo->GetParCount() - 1, false, false);
        EXPECT_TRUE(LinesAsInAFreshTwin(*memos[1]))
            << "mode " << static_cast<int>(mode) << " wrap " << wrap << " at " << fromEnd << " from the end";
        memos[1]->Free();
        memo->Free();
        memo = new TLexmira(nullptr);
        Setup(*memo);
      }
    }
  }
}

// A paste over a style code whose restored code meets the next one: the edit's clean-up removes
// the empty pair after the paste's key opened a bold range to the paragraph's end, and away from
// the key, so that the clean-up's own parse changes nothing. The lines of that range break and
// measure in bold, as in a fresh memo, not as they stood before the paste.
TEST_F(MemoRewrap, TheRangeAPasteOpensBreaksInItsFontAfterTheEditsCleanUp) {
  // Words a line each, in either font: the breaks after the paste stand where they stood.
  const std::string text = std::string("ab") + kCodeItalic + "c" + kCodeItalic + "d wide words here and more";
  const std::array<TLexmira*, 2> memos = TableTwins([](TLexmira& m) {
    m.StartStopKeys.AddStartStopKey("//", "", 0, lxfsBold, 2, 0, 0, 0, true);
    m.SetBounds(0, 0, 70, 200);
  });
  Load(text);
  Select(1, 4);
  memo->setSelText("// x");
  ASSERT_EQ(Text(), "a// xd" + text.substr(6));
  EXPECT_TRUE(LinesAsInAFreshTwin(*memos[1]));
  memos[1]->Free();
}

// Below the view, in on-need mode, undoing a key above a paragraph leaves that paragraph to be
// parsed later; undoing an edit further down it then parses it first, which takes away the bold
// range its first lines were broken in. Those lines break again in the plain font, though the
// undone edit was lines further on.
TEST_F(MemoRewrap, ALaterUndoBreaksAgainTheLinesARangeUndoneAboveItLeft) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  text += "a  b\r\nc d\r\nwide words here and more wide words here and more wide words here";
  const std::array<TLexmira*, 2> memos = TableTwins([](TLexmira& m) {
    m.StartStopKeys.AddStartStopKey("/*", "*/", 0, lxfsBold, 1, 0, 0, 0, false);
    m.SetBounds(0, 0, 120, 100);
  });
  memo->setUpdateMode(umOnNeed);
  Load(text);
  memo->setSelStart(memo->GetTextLen());
  memo->setSelText("x");
  memo->setSelStart(static_cast<std::int32_t>(text.find("a  b")) + 2);
  memo->setSelText("/*");
  memo->FormatNow(0, memo->GetParCount() - 1, false, false);
  memo->Undo();
  memo->Undo();
  memo->FormatNow(0, memo->GetParCount() - 1, false, false);
  ASSERT_EQ(Text(), text);
  EXPECT_TRUE(LinesAsInAFreshTwin(*memos[1]));
  memos[1]->Free();
}

// A "/" typed into "W*" opens a bold comment that pushes the paragraphs after it below the view;
// a second "/" makes it an italic line comment, which leaves them to be parsed later and brings
// them back into the view. They are parsed before they are broken again: the last one's own
// "/*" opens a bold comment.
TEST_F(MemoRewrap, AParagraphAnEditBringsIntoTheViewIsParsedBeforeItIsBroken) {
  std::string words;
  for (int i = 0; i < 20; ++i) words += " ab cd";
  const std::string text = "W*" + words + "\r\n\r\n/*ab";
  for (const TlxUpdateMode mode : {umImmediate, umBackground, umOnNeed}) {
    const std::array<TLexmira*, 2> memos = TableTwins([](TLexmira& m) {
      m.StartStopKeys.AddStartStopKey("/*", "*/", 0, lxfsBold, 1, 0, 0, 0, false);
      m.StartStopKeys.AddStartStopKey("//", "", 0, lxfsItalic, 2, 0, 0, 0, true);
      m.SetBounds(0, 0, 200, 96);
    });
    memo->setUpdateMode(mode);
    Load(text);
    memo->FormatNow(0, memo->GetParCount() - 1, false, false);
    memo->setSelStart(1);
    memo->setSelText("/");
    ASSERT_GT(memo->Paragraphs().getParPointers(1)->firstLine * memo->LineHeight(), memo->ClientHeight());
    memo->setSelText("/");
    memo->FormatNow(0, memo->GetParCount() - 1, false, false);
    EXPECT_TRUE(LinesAsInAFreshTwin(*memos[1])) << "mode " << static_cast<int>(mode);
    memos[1]->Free();
    memo->Free();
    memo = new TLexmira(nullptr);
    Setup(*memo);
  }
}

// Short paragraphs of long words, tabs and codes of every font, pasted, typed, deleted, made
// bold, undone and redone while the window's width changes, in each update mode: after every
// step each paragraph breaks as in a fresh memo of the same text and width, beside the scroll
// bar a fresh memo shows or without it. Words that narrow windows cut, and lines that close on
// codes alone, go on in the next line, where a change may let them move up whole. Some seeds
// align right without word wrap, which breaks lines at the width as well (seed 3).
// TOLVANE_REWRAP_SEEDS=N runs seeds 1..N instead of the committed ones.
TEST_F(MemoRewrap, EditedAndResizedParagraphsBreakAsInAFreshMemo) {
  std::vector<std::uint32_t> seeds = {51, 7, 12, 33, 3};
  if (const char* chosen = std::getenv("TOLVANE_REWRAP_SEEDS")) {
    seeds.clear();
    for (std::uint32_t seed = 1; seed <= static_cast<std::uint32_t>(std::atoi(chosen)); ++seed) seeds.push_back(seed);
  }
  const char* const pieces[] = {"a", "W", "ab cd", " ", "\t", "\r\n", "\x01", "\x02", "\x04", "wide words here", "\xE9\xFF"};
  for (const std::uint32_t seed : seeds) {
    std::mt19937 rng(seed);
    // The table's fonts, or a system font's own bold, italic and bold italic.
    const bool systemFont = seed % 2 == 0;
    const auto mode = static_cast<TlxUpdateMode>(seed % 3);
    // Right aligned without word wrap: lines still break at the width.
    const bool rightAligned = seed % 7 == 3;
    auto make = [&](TLexmira& m, std::int32_t width, const std::string& text) {
      if (systemFont) {
        TFont font;
        font.Name = "Liberation Sans";
        font.Size = 9;
        m.SetTextMeasure(std::make_unique<TFontAdvanceMeasure>(font, font));
      } else {
        m.SetTextMeasure(std::make_unique<TableMeasure>());
      }
      m.setWordWrap(!rightAligned);
      m.setAlignment(rightAligned ? lxaRight : lxaLeft);
      m.setStaticFormat(true);
      m.SetBounds(0, 0, width, 200);
      TMemoryStream stream = StreamOfText(text);
      m.LoadFromStream(stream);
    };
    make(*memo, 181, "abc def");
    memo->setUpdateMode(mode);
    std::string steps;
    // After the random steps, everything undone, and redone.
    for (int step = 0; step < 202; ++step) {
      const int kind = step == 200 ? 8 : step == 201 ? 9 : static_cast<int>(rng() % 8);
      const auto at = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(memo->GetTextLen() + 1));
      std::string typed;
      for (auto n = 1 + rng() % 6; n > 0; --n) typed += pieces[rng() % std::size(pieces)];
      const auto width = static_cast<std::int32_t>(40 + rng() % 250);
      const auto span = std::min(static_cast<std::int32_t>(rng() % 30), memo->GetTextLen() - at);
      steps += " " + std::to_string(kind) + "@" + std::to_string(at);
      switch (kind) {
        case 0: case 1: memo->setSelStart(at); memo->setSelText(typed); break;
        case 2: memo->SetBounds(0, 0, width, 200); break;
        case 3: memo->setSelStart(at); memo->setSelText(std::string(1, "xyz"[at % 3])); break;
        case 4: Select(at, at + span); memo->setSelText(""); break;
        case 5: memo->Undo(); break;
        case 6: memo->Redo(); break;
        case 7: Select(at, at + span); memo->SetBold(); break;
        case 8: while (memo->CanUndo()) memo->Undo(); break;
        default: while (memo->CanRedo()) memo->Redo(); break;
      }
      // What waits to be formatted is formatted, as showing it would.
      memo->FormatNow(0, memo->GetParCount() - 1, false, false);
      TLexmira* fresh = new TLexmira(nullptr);
      Setup(*fresh);
      make(*fresh, memo->Width(), memo->GetTextContent());
      const bool same = AllLines(*memo) == AllLines(*fresh);
      const std::string difference = same ? "" : FirstDifference(*memo, *fresh);
      fresh->Free();
      ASSERT_TRUE(same) << "seed " << seed << " step " << step << ": " << difference << "\nsteps (kind@position):" << steps;
    }
  }
}

}  // namespace
