// What the window shows after every action equals a full repaint of the memo: random but
// reproducible runs of keys, mouse, edits, selections, column blocks, collapsing, scrolling,
// font and focus changes and background formatting steps, in each update mode, compared
// pixel for pixel after each action; and short sequences that once left stale pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/gfx/GdiText.h"
#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/controls/Caret.h"
#include "platform/ui/app/Forms.h"
#include "tests/imaging/views/MouseDriver.h"
#include "tests/support/CaretPicture.h"
#include "tests/support/KeyDriver.h"

namespace {

#if defined(TOLVANE_SANITIZED_RUNTIME) || defined(__SANITIZE_ADDRESS__)
constexpr int kActions = 300;
#else
constexpr int kActions = 1500;
#endif

// The client area's 32-bit pixels (blue, green, red, unused), top row first.
std::vector<std::uint8_t> Grab(TLexmira& memo) {
  const TDibSurface surface = memo.Canvas()->Surface();
  const std::size_t rowBytes = static_cast<std::size_t>(surface.Width) * 4;
  std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(surface.Height));
  for (int y = 0; y < surface.Height; ++y) {
    std::memcpy(pixels.data() + rowBytes * static_cast<std::size_t>(y), surface.Row(y), rowBytes);
  }
  return pixels;
}

// A picture for a person to look at when a comparison fails: binary PPM in the temporary folder.
void SavePicture(const std::vector<std::uint8_t>& pixels, int width, const std::string& name) {
  std::ofstream out(::testing::TempDir() + name + ".ppm", std::ios::binary);
  out << "P6\n" << width << ' ' << pixels.size() / 4 / static_cast<std::size_t>(width) << "\n255\n";
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    const char rgb[3] = {static_cast<char>(pixels[i + 2]), static_cast<char>(pixels[i + 1]),
                         static_cast<char>(pixels[i])};
    out.write(rgb, 3);
  }
}

std::string StartText() {
  std::string text;
  const char* const pars[] = {
      "alpha beta gamma",
      "  indented",
      "third line",
      "\tone\ttab\tafter\tanother",
      "a rather long paragraph that word wrap breaks into several lines of the narrow window",
      "",
      "short",
      "x\ty",
      "the quick brown fox jumps over the lazy dog again and again and again",
      "end",
  };
  for (int round = 0; round < 3; ++round) {
    for (const char* par : pars) text += std::string(par) + "\r\n";
  }
  return text + "last";
}

std::string ModeName(TlxUpdateMode mode) {
  const char* const names[] = {"Immediate", "OnNeed", "Background"};
  return names[mode];
}

class MemoShownPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GT(AddFontResource(TOLVANE_TEST_DATA "/fonts/DejaVuSansMono.ttf"), 0); }

  void Open(TlxUpdateMode mode, const std::string& text = StartText()) {
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 400, 300);
    memo = new TLexmira(nullptr);
    memo->SetParent(form);
    other = new TLexmira(nullptr);
    other->SetParent(form);
    other->SetBounds(0, 200, 50, 40);
    memo->MemoFont.Name = "DejaVu Sans Mono";
    memo->MemoFont.Size = 10;
    memo->MemoFont.Color = clBlack;
    memo->AltFont = memo->MemoFont;
    memo->SetColor(clWhite);
    memo->SelBackColor = 0x800000;
    memo->SelTextColor = clWhite;
    memo->ScrollTime = 0;
    memo->setUpdateMode(mode);
    memo->SetBounds(0, 0, 220, 130);
    memo->FontChanged();
    form->Show();
    form->Widget()->activateWindow();
    QCoreApplication::processEvents();
    memo->SetFocus();
    TMemoryStream stream = StreamOfText(text);
    memo->LoadFromStream(stream);
    memo->Update();
  }
  void TearDown() override { Close(); }
  void Close() {
    if (!form) return;
    memo->SetParent(nullptr);
    other->SetParent(nullptr);
    memo->Free();
    other->Free();
    delete form;
    form = nullptr;
  }

  // What incremental painting leaves equals a full repaint; the failure names the actions.
  ::testing::AssertionResult ShownEqualsFull(const std::string& name) {
    memo->Update();
    const std::vector<std::uint8_t> shown = Grab(*memo);
    memo->Invalidate();
    memo->Update();
    const std::vector<std::uint8_t> full = Grab(*memo);
    if (shown == full) {
      return ::testing::AssertionSuccess();
    }
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); i += 4) differing += std::memcmp(&shown[i], &full[i], 3) != 0 ? 1 : 0;
    SavePicture(shown, memo->ClientWidth(), name + ".shown");
    SavePicture(full, memo->ClientWidth(), name + ".full");
    return ::testing::AssertionFailure() << differing << " pixels differ from a full repaint after:" << Steps()
                                         << "\ntop origin " << memo->TopOrigin() << ", display left "
                                         << memo->DisplayLeft() << ", line height " << memo->LineHeight()
                                         << ", lines " << memo->Paragraphs().VisibleLineCount << "\n(pictures " << ::testing::TempDir() << name << ".*.ppm)";
  }

  // The window shows its back surface with the caret's cell inverted, on the caret
  // position's display line as the view stands now, where the memo placed it across and as
  // large as the memo makes it, while the memo has the focus; and nothing over the surface
  // without it. A caret in the hidden half of its blink is waited for.
  ::testing::AssertionResult CaretShowsWhereItIs() {
    const bool focused = memo->Focused() && !memo->DisplayOnly;
    std::string expected = "none";
    if (focused) {
      const int lh = memo->LineHeight();
      const int y = memo->CaretNav().getVisibleLineNumber() * lh - memo->TopOrigin();
      expected = CaretCell(*memo, memo->PlacedCaret().x, y, std::max(memo->GetCaretWidth(), 1), lh);
    }
    const int edge = memo->ClientEdge() ? kClientEdgeSize : 0;
    std::string seen = CaretSeen(*memo, edge);
    if (focused && seen == "none" && expected != "none") {
      clock->Advance(GetCaretBlinkTime());
      seen = CaretSeen(*memo, edge);
    }
    if (seen == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window shows over its surface " << seen << ", the caret is at "
                                         << expected << (focused ? "" : " (no focus)") << ", after:" << Steps();
  }

  std::string Steps() const {
    std::string steps;
    for (const std::string& step : log) steps += "\n  " + step;
    return steps;
  }

  VirtualClockScope clock;
  TForm* form = nullptr;
  TLexmira* memo = nullptr;
  TLexmira* other = nullptr;  // takes the focus away
  std::vector<std::string> log;
};

// The random run: each action draws its parameters from a seeded generator (taken modulo,
// so that every standard library gives the same run).
class RandomRun {
 public:
  RandomRun(TLexmira& memo, TLexmira& other, VirtualClock& clock, std::uint32_t seed)
      : memo_(memo), other_(other), clock_(clock), rng_(seed), keys_(memo), mouse_(memo) {}

  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

  // Runs one action and returns what it did.
  std::string Step() {
    struct Action {
      int weight;
      std::function<std::string()> run;
    };
    const int width = memo_.ClientWidth();
    const int height = memo_.ClientHeight();
    const Action actions[] = {
        {10, [&] {
           const char c = "abc xyz\t"[Below(8)];
           keys_.Type(QString(QChar(c)));
           return "type " + std::string(c == '\t' ? "tab" : std::string(1, c));
         }},
        {4, [&] {
           keys_.Click(Qt::Key_Return);
           return std::string("Enter");
         }},
        {4, [&] {
           const bool atStart = Below(2) == 0;
           keys_.Click(atStart ? Qt::Key_Home : Qt::Key_End);
           keys_.Click(atStart ? Qt::Key_Backspace : Qt::Key_Delete);
           return std::string(atStart ? "Home Backspace" : "End Delete");
         }},
        {3, [&] {
           const bool back = Below(2) == 0;
           keys_.Click(back ? Qt::Key_Backspace : Qt::Key_Delete);
           return std::string(back ? "Backspace" : "Delete");
         }},
        {12, [&] {
           const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,     Qt::Key_Down,
                               Qt::Key_Home, Qt::Key_End,   Qt::Key_PageUp, Qt::Key_PageDown};
           const char* const names[] = {"Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown"};
           const int k = Below(8);
           const bool shift = Below(2) == 0;
           const bool ctrl = Below(6) == 0;
           Qt::KeyboardModifiers mods = Qt::NoModifier;
           if (shift) mods |= Qt::ShiftModifier;
           if (ctrl) mods |= Qt::ControlModifier;
           keys_.Click(keys[k], mods);
           return std::string(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + names[k];
         }},
        {5, [&] {
           const int x1 = Below(width), y1 = Below(height), x2 = Below(width), y2 = Below(height);
           const int kind = Below(3);
           if (kind == 0) mouse_.Click(x1, y1);
           if (kind == 1) mouse_.Click(x1, y1, Qt::LeftButton, Qt::ShiftModifier);
           if (kind == 2) mouse_.Drag(x1, y1, x2, y2);
           const char* const names[] = {"click", "shift-click", "drag"};
           return std::string(names[kind]) + " " + std::to_string(x1) + "," + std::to_string(y1) +
                  (kind == 2 ? " to " + std::to_string(x2) + "," + std::to_string(y2) : std::string());
         }},
        {5, [&] {
           const std::int32_t start = Below(memo_.GetTextLen() + 1);
           const std::int32_t length = Below(61) - 30;
           memo_.setSelStart(start);
           memo_.setSelLength(length);
           return "SelStart " + std::to_string(start) + " SelLength " + std::to_string(length);
         }},
        {3, [&] {
           if (memo_.WordWrap()) return std::string("no column block under word wrap");
           const std::int32_t col1 = Below(12), col2 = Below(12);
           const std::int32_t par1 = Below(memo_.GetParCount()), par2 = Below(memo_.GetParCount());
           memo_.SelectBlock(col1, par1, col2, par2);
           return "SelectBlock " + std::to_string(col1) + "," + std::to_string(par1) + " " + std::to_string(col2) +
                  "," + std::to_string(par2);
         }},
        {2, [&] {
           memo_.setOptions(memo_.getOptions() | lxoBlockSelection);
           const bool right = Below(2) == 0;
           keys_.Click(right ? Qt::Key_Right : Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
           return std::string(right ? "Alt+Shift+Right" : "Alt+Shift+Down");
         }},
        {3, [&] {
           const std::int32_t first = Below(memo_.GetParCount());
           const std::int32_t last = std::min(first + Below(4), memo_.GetParCount() - 1);
           memo_.MakeCollapsibleBlock(first, last);
           const bool collapse = Below(2) == 0;
           if (collapse) {
             memo_.CollapseBlock(first, 1);
           } else {
             memo_.ExpandBlock(first, 1);
           }
           return std::string(collapse ? "collapse " : "expand ") + std::to_string(first) + ".." +
                  std::to_string(last);
         }},
        {1, [&] {
           memo_.ExpandAll(true, true, true);
           return std::string("ExpandAll");
         }},
        {4, [&] {
           const int kind = Below(3);
           const std::int32_t value = Below(400) - 20;
           if (kind == 0) memo_.setTopOrigin(value);
           if (kind == 1) memo_.setTopLine(value / 10);
           if (kind == 2) memo_.setDisplayLeft(value / 2);
           const char* const names[] = {"TopOrigin ", "TopLine ", "DisplayLeft "};
           return names[kind] + std::to_string(kind == 0 ? value : kind == 1 ? value / 10 : value / 2);
         }},
        {2, [&] {
           memo_.MemoFont.Size = 8 + Below(6);
           memo_.AltFont = memo_.MemoFont;
           memo_.FontChanged();
           return "font size " + std::to_string(memo_.MemoFont.Size);
         }},
        {2, [&] {
           other_.SetFocus();
           const std::string hide = Below(3) == 0 ? " HideSelection off" : "";
           if (!hide.empty()) memo_.setHideSelection(!memo_.HideSelection);
           memo_.SetFocus();
           return "focus out and in" + hide;
         }},
        {1, [&] {
           other_.SetFocus();
           return std::string("focus out");
         }},
        {1, [&] {
           memo_.SetFocus();
           return std::string("focus in");
         }},
        {1, [&] {
           memo_.setWordWrap(!memo_.WordWrap());
           return std::string(memo_.WordWrap() ? "word wrap on" : "word wrap off");
         }},
        {2, [&] {
           const std::int32_t start = Below(memo_.GetTextLen() + 1);
           const std::int32_t stop = std::min(start + Below(20), memo_.GetTextLen());
           const TLexmFontStyles style = static_cast<TLexmFontStyles>(1 << Below(4));
           const std::int32_t back = Below(2) == 0 ? kNoColor : 0x00C0FF;
           memo_.SetDynStyle(start, stop, style, false, 0, 0, back, kNoColor, false);
           return "style " + std::to_string(style) + " over " + std::to_string(start) + ".." + std::to_string(stop);
         }},
        {1, [&] {
           memo_.setOptions(memo_.getOptions() ^ lxoWindowsSelColors);
           return std::string((memo_.Options & lxoWindowsSelColors) ? "windows colours" : "inverted selection");
         }},
        {4, [&] {
           clock_.Advance(30);
           TMessage step{LX_UPDATEBKG, 0, 0, 0};
           memo_.WndProc(step);
           return std::string("background step");
         }},
    };
    int total = 0;
    for (const Action& a : actions) total += a.weight;
    int pick = Below(total);
    for (const Action& a : actions) {
      if (pick < a.weight) return a.run();
      pick -= a.weight;
    }
    return {};
  }

 private:
  TLexmira& memo_;
  TLexmira& other_;
  VirtualClock& clock_;
  std::minstd_rand rng_;
  KeyDriver keys_;
  MouseDriver mouse_;
};

class MemoShownPixelsModes : public MemoShownPixels, public ::testing::WithParamInterface<TlxUpdateMode> {};

TEST_P(MemoShownPixelsModes, EveryActionOfARandomRunShowsWhatAFullRepaintShows) {
  // Two runs from fresh memos: the second seed found what the first did not (the one-line
  // drawing surface kept its width when the vertical bar hid).
  for (const std::uint32_t base : {55u, 400u}) {
    const std::uint32_t seed = base + static_cast<std::uint32_t>(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed));
    Open(GetParam());
    ASSERT_TRUE(memo->Focused());
    RandomRun run(*memo, *other, *clock, seed);
    log.clear();
    for (int i = 0; i < kActions; ++i) {
      log.push_back(std::to_string(i) + ": " + run.Step());
      if (log.size() > 12) log.erase(log.begin());
      ASSERT_NO_THROW(memo->CheckIntegrity()) << Steps();
      memo->Update();
      ASSERT_TRUE(CaretShowsWhereItIs());
      ASSERT_TRUE(ShownEqualsFull("random-" + ModeName(GetParam())));
    }
    Close();
  }
}

// Short sequences that once left stale pixels, each in every update mode.
TEST_P(MemoShownPixelsModes, ShortSequencesShowWhatAFullRepaintShows) {
  const std::string threeLines = "alpha beta gamma\r\n  indented\r\nthird line";
  const struct {
    const char* name;
    std::string text;
    std::function<void(TLexmira&, KeyDriver&, TLexmira& other)> act;
  } cases[] = {
      {"Enter at the end of the second line", threeLines,
       [](TLexmira& m, KeyDriver& keys, TLexmira&) {
         m.setSelStart(28);
         keys.Click(Qt::Key_Return);
       }},
      {"Enter in the middle of a line", threeLines,
       [](TLexmira& m, KeyDriver& keys, TLexmira&) {
         m.setSelStart(6);
         keys.Click(Qt::Key_Return);
       }},
      {"Backspace at a paragraph's start", threeLines,
       [](TLexmira& m, KeyDriver& keys, TLexmira&) {
         m.setSelStart(18);
         keys.Click(Qt::Key_Backspace);
       }},
      {"Delete at a paragraph's end", threeLines,
       [](TLexmira& m, KeyDriver& keys, TLexmira&) {
         m.setSelStart(16);
         keys.Click(Qt::Key_Delete);
       }},
      {"Shift+Right three times, then Right", threeLines,
       [](TLexmira&, KeyDriver& keys, TLexmira&) {
         keys.Click(Qt::Key_Right, Qt::ShiftModifier, {}, 3);
         keys.Click(Qt::Key_Right);
       }},
      {"a selection set from code", threeLines,
       [](TLexmira& m, KeyDriver&, TLexmira&) {
         m.setSelStart(6);
         m.setSelLength(15);
       }},
      {"another text loaded into the shown memo", threeLines,
       [](TLexmira& m, KeyDriver&, TLexmira&) {
         TMemoryStream stream = StreamOfText("a shorter\r\ntext");
         m.LoadFromStream(stream);
       }},
      {"the focus leaves and returns with HideSelection", threeLines,
       [](TLexmira& m, KeyDriver&, TLexmira& other) {
         m.setSelStart(6);
         m.setSelLength(15);
         other.SetFocus();
         m.SetFocus();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(GetParam(), c.text);
    KeyDriver keys(*memo);
    c.act(*memo, keys, *other);
    EXPECT_TRUE(ShownEqualsFull("short-" + ModeName(GetParam())));
    Close();
  }
}

INSTANTIATE_TEST_SUITE_P(UpdateModes, MemoShownPixelsModes, ::testing::Values(umImmediate, umOnNeed, umBackground),
                         [](const ::testing::TestParamInfo<TlxUpdateMode>& info) { return ModeName(info.param); });

}  // namespace
