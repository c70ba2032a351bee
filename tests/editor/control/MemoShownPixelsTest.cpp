// What the window shows after every action equals a full repaint of the memo: random but
// reproducible runs of keys (every key of the memo's key map, undo and redo among them), the
// popup menu's items, mouse, edits, selections, column blocks, collapsing, scrolling, font
// and focus changes and background formatting steps, in each update mode, compared pixel for
// pixel after each action; and short sequences, and random runs reduced to the actions that
// mattered, that once left stale pixels or a misplaced caret. What the window shows is read
// from the window's backing store: a fresh render of the memo would paint over every
// rectangle a change forgot to invalidate.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "MemoFixture.h"
#include "platform/gfx/GdiText.h"
#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/controls/Caret.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/input/Clipboard.h"
#include "tests/imaging/views/MouseDriver.h"
#include "tests/support/CaretPicture.h"
#include "tests/support/KeyDriver.h"
#include "tests/support/SanitizedRuntime.h"
#include "tests/support/ShownPixels.h"

namespace {

const int kActions = test_support::OnSanitizedRuntime() ? 300 : 1500;

// A longer hunt chooses its own runs without a rebuild: TOLVANE_MEMO_SEEDS="1-50,77" and
// TOLVANE_MEMO_ACTIONS=3000 (each seed is offset by the update mode's number, as the
// committed ones are). Without them the committed runs are used.
std::vector<std::uint32_t> ChosenSeeds() {
  const char* chosen = std::getenv("TOLVANE_MEMO_SEEDS");
  if (!chosen) return {18u, 27u, 55u, 400u};
  std::vector<std::uint32_t> seeds;
  std::string list(chosen);
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    const std::string item = list.substr(at, comma - at);
    const std::size_t dash = item.find('-');
    const unsigned long first = std::stoul(item.substr(0, dash));
    const unsigned long last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
    for (unsigned long seed = first; seed <= last; ++seed) seeds.push_back(static_cast<std::uint32_t>(seed));
    at = comma + 1;
  }
  return seeds;
}

int ChosenActions() {
  const char* chosen = std::getenv("TOLVANE_MEMO_ACTIONS");
  return chosen ? std::stoi(chosen) : kActions;
}

// Empties the clipboard, so that a run pastes only what it copied itself.
void EmptyTheClipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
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

// The layout a memo opens in: word wrapped and left aligned, or right aligned without word
// wrap, where lines still break at the window's width and a paragraph shows on several lines
// that a column block and a style run cover alike.
enum class Shape { Wrapped, RightAligned };

std::string ShapeName(Shape shape) { return shape == Shape::Wrapped ? "wrapped" : "right"; }

class MemoShownPixels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_GT(AddFontResource(TOLVANE_TEST_DATA "/fonts/DejaVuSansMono.ttf"), 0); }

  void Open(TlxUpdateMode mode, const std::string& text = StartText(), Shape shape = Shape::Wrapped) {
    EmptyTheClipboard();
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
    if (shape == Shape::RightAligned) {
      memo->setWordWrap(false);
      memo->setAlignment(lxaRight);
    }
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
  // The window paints what it was asked to before it is read, as its event loop would; a
  // forced repaint first would hide what was never asked for.
  ::testing::AssertionResult ShownEqualsFull(const std::string& name) {
    const std::vector<std::uint8_t> shown = ShownClientPixels(*memo);
    memo->Invalidate();
    memo->Update();
    const std::vector<std::uint8_t> full = ShownClientPixels(*memo);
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
  // without it. A caret in the hidden half of its blink is waited for. That line shows the
  // caret's paragraph unless the paragraph is hidden: a collapsed block's first paragraph
  // shows only its first line, and a caret on one of its other lines belongs there.
  ::testing::AssertionResult CaretShowsWhereItIs() {
    const bool focused = memo->Focused() && !memo->DisplayOnly;
    std::string expected = "none";
    if (focused) {
      const int lh = memo->LineHeight();
      TLexmNavigator& caret = memo->CaretNav();
      const std::int32_t line = caret.getVisibleLineNumber();
      const std::unique_ptr<TLexmNavigator> there = memo->NewNavigator();
      there->setVisibleLineNumber(line);
      if (caret.getIsVisible() && there->GetParNb() != caret.GetParNb()) {
        return ::testing::AssertionFailure() << "the caret in paragraph " << caret.GetParNb() << " stands on line "
                                             << line << ", which shows paragraph " << there->GetParNb()
                                             << ", after:" << Steps();
      }
      expected = CaretCell(*memo, memo->PlacedCaret().x, line * lh - memo->TopOrigin(),
                           std::max(memo->GetCaretWidth(), 1), lh);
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

// Performs one action written as the random run logs it, so that a logged run, or a part of
// it, replays as it ran. Several keys are written apart by spaces ("Home Backspace").
class ActionPlayer {
 public:
  ActionPlayer(TLexmira& memo, TLexmira& other, VirtualClock& clock)
      : memo_(memo), other_(other), clock_(clock), keys_(memo), mouse_(memo) {}

  // False for an action this player does not know.
  bool Perform(const std::string& action) {
    int a = 0, b = 0, c = 0, d = 0;
    char back[8] = {};
    if (std::sscanf(action.c_str(), "drag %d,%d to %d,%d", &a, &b, &c, &d) == 4) {
      mouse_.Drag(a, b, c, d);
    } else if (std::sscanf(action.c_str(), "shift-click %d,%d", &a, &b) == 2) {
      mouse_.Click(a, b, Qt::LeftButton, Qt::ShiftModifier);
    } else if (std::sscanf(action.c_str(), "click %d,%d", &a, &b) == 2) {
      mouse_.Click(a, b);
    } else if (std::sscanf(action.c_str(), "SelStart %d SelLength %d", &a, &b) == 2) {
      memo_.setSelStart(a);
      memo_.setSelLength(b);
    } else if (std::sscanf(action.c_str(), "SelectBlock %d,%d %d,%d", &a, &b, &c, &d) == 4) {
      memo_.SelectBlock(a, b, c, d);
    } else if (std::sscanf(action.c_str(), "collapse %d..%d", &a, &b) == 2) {
      memo_.MakeCollapsibleBlock(a, b);
      memo_.CollapseBlock(a, 1);
    } else if (std::sscanf(action.c_str(), "expand %d..%d", &a, &b) == 2) {
      memo_.MakeCollapsibleBlock(a, b);
      memo_.ExpandBlock(a, 1);
    } else if (std::sscanf(action.c_str(), "TopOrigin %d", &a) == 1) {
      memo_.setTopOrigin(a);
    } else if (std::sscanf(action.c_str(), "TopLine %d", &a) == 1) {
      memo_.setTopLine(a);
    } else if (std::sscanf(action.c_str(), "DisplayLeft %d", &a) == 1) {
      memo_.setDisplayLeft(a);
    } else if (std::sscanf(action.c_str(), "font size %d", &a) == 1) {
      memo_.MemoFont.Size = a;
      memo_.AltFont = memo_.MemoFont;
      memo_.FontChanged();
    } else if (const int n = std::sscanf(action.c_str(), "style %d over %d..%d on %7s", &a, &b, &c, back); n >= 3) {
      memo_.SetDynStyle(b, c, static_cast<TLexmFontStyles>(a), false, 0, 0, n == 4 ? 0x00C0FF : kNoColor, kNoColor,
                        false);
    } else if (action.rfind("type ", 0) == 0) {
      keys_.Type(action == "type tab" ? QString("\t") : QString::fromStdString(action.substr(5)));
    } else if (action == "ExpandAll") {
      memo_.ExpandAll(true, true, true);
    } else if (action.rfind("focus out and in", 0) == 0) {
      other_.SetFocus();
      if (action != "focus out and in") memo_.setHideSelection(!memo_.HideSelection);
      memo_.SetFocus();
    } else if (action == "focus out") {
      other_.SetFocus();
    } else if (action == "focus in") {
      memo_.SetFocus();
    } else if (action == "word wrap on" || action == "word wrap off") {
      memo_.setWordWrap(action == "word wrap on");
    } else if (action == "windows colours" || action == "inverted selection") {
      const TlxOptions rest = memo_.getOptions() & ~lxoWindowsSelColors;
      memo_.setOptions(action == "windows colours" ? rest | lxoWindowsSelColors : rest);
    } else if (action == "background step") {
      clock_.Advance(30);
      TMessage step{LX_UPDATEBKG, 0, 0, 0};
      memo_.WndProc(step);
    } else if (action.rfind("popup ", 0) == 0) {
      return ChooseFromPopup(action.substr(6));
    } else if (action != "no column block under word wrap") {
      return PressKeys(action);
    }
    return true;
  }

 private:
  // The menu key opens the memo's own popup menu, and the item is chosen as a person chooses
  // it: Return on it, or, when it is disabled, Escape, which only closes the menu.
  bool ChooseFromPopup(const std::string& caption) {
    keys_.Click(Qt::Key_Menu);
    TPopupMenu& popup = *memo_.getInternalPopup();
    QMenu& menu = *popup.Menu();
    if (!menu.isVisible()) return false;
    TMenuItem* chosen = nullptr;
    for (int i = 0; i < popup.Items()->Count(); ++i) {
      std::string plain = popup.Items()->Items(i)->Caption();
      std::erase(plain, '&');
      if (plain == caption) chosen = popup.Items()->Items(i);
    }
    if (!chosen) return false;
    const bool enabled = chosen->Action()->isEnabled();
    if (enabled) menu.setActiveAction(chosen->Action());
    QKeyEvent press(QEvent::KeyPress, enabled ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&menu, &press);
    return !menu.isVisible();
  }

  bool PressKeys(const std::string& action) {
    struct Named {
      const char* name;
      int key;
      const char* text;  // what the toolkit types with the key
    };
    static const Named keys[] = {
        {"Left", Qt::Key_Left, ""},           {"Right", Qt::Key_Right, ""},   {"Up", Qt::Key_Up, ""},
        {"Down", Qt::Key_Down, ""},           {"Home", Qt::Key_Home, ""},     {"End", Qt::Key_End, ""},
        {"PageUp", Qt::Key_PageUp, ""},       {"PageDown", Qt::Key_PageDown, ""},
        {"Enter", Qt::Key_Return, "\r"},      {"Tab", Qt::Key_Tab, "\t"},     {"Escape", Qt::Key_Escape, "\x1b"},
        {"Backspace", Qt::Key_Backspace, ""}, {"Delete", Qt::Key_Delete, ""}, {"Insert", Qt::Key_Insert, ""}};
    std::istringstream words(action);
    std::string chord;
    while (words >> chord) {
      Qt::KeyboardModifiers mods = Qt::NoModifier;
      for (const auto& [prefix, mod] : {std::pair{"Ctrl+", Qt::ControlModifier}, std::pair{"Alt+", Qt::AltModifier},
                                        std::pair{"Shift+", Qt::ShiftModifier}}) {
        if (chord.rfind(prefix, 0) == 0) {
          mods |= mod;
          chord.erase(0, std::strlen(prefix));
        }
      }
      // Column blocks from the keyboard need the option the random run turns on for them.
      if (mods & Qt::AltModifier) memo_.setOptions(memo_.getOptions() | lxoBlockSelection);
      const auto named = std::find_if(std::begin(keys), std::end(keys), [&](const Named& k) { return chord == k.name; });
      if (named != std::end(keys)) {
        keys_.Click(named->key, mods, QString::fromLatin1(named->text));
      } else if (chord.size() == 1 && chord[0] >= 'A' && chord[0] <= 'Z' && (mods & Qt::ControlModifier)) {
        keys_.Click(chord[0], mods);  // the toolkit's letter keys are their capitals
      } else {
        return false;
      }
    }
    return true;
  }

  TLexmira& memo_;
  TLexmira& other_;
  VirtualClock& clock_;
  KeyDriver keys_;
  MouseDriver mouse_;
};

// The random run: each action is drawn from a seeded generator (taken modulo, so that every
// standard library gives the same run) and written as the player performs it. The characters
// it types are drawn from Typed.
class RandomRun {
 public:
  RandomRun(TLexmira& memo, std::uint32_t seed, const QString& typed = QStringLiteral("abc xyz\t"))
      : memo_(memo), rng_(seed), typed_(typed) {}

  std::string Draw() {
    struct Action {
      int weight;
      std::function<std::string()> draw;
    };
    const std::string none;
    const auto num = [](std::int32_t v) { return std::to_string(v); };
    const Action actions[] = {
        {10, [&] {
           const QChar c = typed_[Below(static_cast<int>(typed_.size()))];
           return "type " + (c == '\t' ? std::string("tab") : QString(c).toStdString());
         }},
        {4, [&] { return std::string("Enter"); }},
        {4, [&] { return std::string(Below(2) == 0 ? "Home Backspace" : "End Delete"); }},
        {3, [&] { return std::string(Below(2) == 0 ? "Backspace" : "Delete"); }},
        {12, [&] {
           const char* const names[] = {"Left", "Right", "Up", "Down", "Home", "End", "PageUp", "PageDown"};
           const int k = Below(8);
           const bool shift = Below(2) == 0;
           const bool ctrl = Below(6) == 0;
           return std::string(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + names[k];
         }},
        {5, [&] {
           const int x1 = Below(memo_.ClientWidth()), y1 = Below(memo_.ClientHeight());
           const int x2 = Below(memo_.ClientWidth()), y2 = Below(memo_.ClientHeight());
           const int kind = Below(3);
           const char* const names[] = {"click ", "shift-click ", "drag "};
           return names[kind] + num(x1) + "," + num(y1) + (kind == 2 ? " to " + num(x2) + "," + num(y2) : none);
         }},
        {5, [&] {
           const std::int32_t start = Below(memo_.GetTextLen() + 1);
           return "SelStart " + num(start) + " SelLength " + num(Below(61) - 30);
         }},
        {3, [&] {
           if (memo_.WordWrap()) return std::string("no column block under word wrap");
           const std::int32_t col1 = Below(12), col2 = Below(12);
           const std::int32_t par1 = Below(memo_.GetParCount()), par2 = Below(memo_.GetParCount());
           return "SelectBlock " + num(col1) + "," + num(par1) + " " + num(col2) + "," + num(par2);
         }},
        {2, [&] { return std::string(Below(2) == 0 ? "Alt+Shift+Right" : "Alt+Shift+Down"); }},
        {3, [&] {
           const std::int32_t first = Below(memo_.GetParCount());
           const std::int32_t last = std::min(first + Below(4), memo_.GetParCount() - 1);
           return (Below(2) == 0 ? "collapse " : "expand ") + num(first) + ".." + num(last);
         }},
        {1, [&] { return std::string("ExpandAll"); }},
        {4, [&] {
           const int kind = Below(3);
           const std::int32_t value = Below(400) - 20;
           const char* const names[] = {"TopOrigin ", "TopLine ", "DisplayLeft "};
           return names[kind] + num(kind == 0 ? value : kind == 1 ? value / 10 : value / 2);
         }},
        {2, [&] { return "font size " + num(8 + Below(6)); }},
        {2, [&] { return std::string(Below(3) == 0 ? "focus out and in HideSelection toggled" : "focus out and in"); }},
        {1, [&] { return std::string("focus out"); }},
        {1, [&] { return std::string("focus in"); }},
        {1, [&] { return std::string(memo_.WordWrap() ? "word wrap off" : "word wrap on"); }},
        {2, [&] {
           const std::int32_t start = Below(memo_.GetTextLen() + 1);
           const std::int32_t stop = std::min(start + Below(20), memo_.GetTextLen());
           const int style = 1 << Below(4);
           return "style " + num(style) + " over " + num(start) + ".." + num(stop) + (Below(2) == 0 ? none : " on back");
         }},
        {1, [&] {
           return std::string((memo_.Options & lxoWindowsSelColors) ? "inverted selection" : "windows colours");
         }},
        {4, [&] { return std::string("background step"); }},
        {6, [&] {
           const char* const names[] = {"Ctrl+Z", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y"};
           return std::string(names[Below(4)]);
         }},
        {3, [&] {
           const char* const names[] = {"Ctrl+B", "Ctrl+I", "Ctrl+U", "Ctrl+H", "Ctrl+F", "Ctrl+P", "Ctrl+T", "Ctrl+E"};
           return std::string(names[Below(8)]);
         }},
        {3, [&] {
           const char* const names[] = {"Ctrl+C", "Ctrl+X", "Ctrl+V", "Ctrl+Insert", "Shift+Insert", "Shift+Delete"};
           return std::string(names[Below(6)]);
         }},
        {2, [&] {
           const char* const names[] = {"Ctrl+Backspace", "Ctrl+Delete", "Insert", "Tab", "Escape"};
           return std::string(names[Below(5)]);
         }},
        {3, [&] {
           const char* const names[] = {"Undo", "Redo", "Cut", "Copy", "Paste", "Select all"};
           return "popup " + std::string(names[Below(6)]);
         }},
    };
    int total = 0;
    for (const Action& a : actions) total += a.weight;
    int pick = Below(total);
    for (const Action& a : actions) {
      if (pick < a.weight) return a.draw();
      pick -= a.weight;
    }
    return {};
  }

 private:
  int Below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

  TLexmira& memo_;
  std::minstd_rand rng_;
  QString typed_;
};

class MemoShownPixelsModes : public MemoShownPixels, public ::testing::WithParamInterface<TlxUpdateMode> {
 protected:
  // Performs count actions from next and returns the first after which the memo breaks its
  // own rules or shows what a full repaint does not, if any. A failed run leaves its pictures
  // and all its actions, one a line, for TOLVANE_MEMO_REPLAY to play again, under its name.
  ::testing::AssertionResult Play(const std::function<std::string()>& next, int count, std::string name) {
    ActionPlayer player(*memo, *other, *clock);
    name += "-" + ModeName(GetParam());
    std::vector<std::string> played;
    log.clear();
    for (int i = 0; i < count; ++i) {
      played.push_back(next());
      log.push_back(std::to_string(i) + ": " + played.back());
      if (log.size() > 12) log.erase(log.begin());
      ::testing::AssertionResult result = ::testing::AssertionSuccess();
      if (!player.Perform(played.back())) result = ::testing::AssertionFailure() << "no such action: " << played.back();
      if (result) result = Check(name);
      if (!result) {
        std::ofstream out(::testing::TempDir() + name + ".actions");
        for (const std::string& action : played) out << action << '\n';
        return result << "\n(all actions " << ::testing::TempDir() << name << ".actions)";
      }
    }
    return ::testing::AssertionSuccess();
  }

  ::testing::AssertionResult Check(const std::string& name) {
    try {
      memo->CheckIntegrity();
    } catch (const std::exception& broken) {
      return ::testing::AssertionFailure() << broken.what() << " after:" << Steps();
    }
    ::testing::AssertionResult shown = ShownEqualsFull(name);
    if (!shown) return shown;
    memo->Update();
    return CaretShowsWhereItIs();
  }

  ::testing::AssertionResult PlayList(const std::vector<std::string>& actions, const std::string& name) {
    std::size_t at = 0;
    return Play([&] { return actions[at++]; }, static_cast<int>(actions.size()), name);
  }
};

// TOLVANE_MEMO_REPLAY plays a saved run again; with TOLVANE_MEMO_RIGHT=1 in the right aligned
// layout, for the runs whose names say "right".
TEST_P(MemoShownPixelsModes, EveryActionOfARandomRunShowsWhatAFullRepaintShows) {
  if (const char* replay = std::getenv("TOLVANE_MEMO_REPLAY")) {
    std::ifstream in(replay);
    std::vector<std::string> actions;
    for (std::string action; std::getline(in, action);) actions.push_back(action);
    const char* right = std::getenv("TOLVANE_MEMO_RIGHT");
    Open(GetParam(), StartText(), right && std::string(right) == "1" ? Shape::RightAligned : Shape::Wrapped);
    EXPECT_TRUE(PlayList(actions, "replay"));
    return;
  }
  // Each run starts from a fresh memo. Each committed seed once found what the others did not:
  // a line an edit cut into kept as it was, a style ending inside a break, and, with fewer
  // kinds of action, the one-line drawing surface keeping its width when the vertical bar hid.
  // Right aligned, each found a column block's paragraph repainted on its caret's lines only.
  for (const Shape shape : {Shape::Wrapped, Shape::RightAligned}) {
    for (const std::uint32_t base : ChosenSeeds()) {
      const std::uint32_t seed = base + static_cast<std::uint32_t>(GetParam());
      const std::string name = "random-" + ShapeName(shape) + "-" + std::to_string(seed);
      SCOPED_TRACE(name);
      Open(GetParam(), StartText(), shape);
      ASSERT_TRUE(memo->Focused());
      RandomRun run(*memo, seed);
      EXPECT_TRUE(Play([&] { return run.Draw(); }, ChosenActions(), name));
      Close();
    }
  }
}

// A paragraph that word wrap breaks into some hundred lines, with tabs and words longer than
// the window, ahead of the usual text: its edits re-break only near the change and splice the
// new lines in, and what the window shows still equals a full repaint.
std::string LongParagraphText() {
  const char* const words[] = {"lorem", "ipsum\tdolor", "sit", "amet,", "consectetur", "adipiscing", "elit",
                               "sed", "do", "eiusmod", "tempor"};
  std::string text = "above\r\n";
  for (int i = 0; text.size() < 6000; ++i) {
    text += i % 97 == 50 ? std::string(45, 'w') : words[(i * 7 + i / 11) % 11];
    text += ' ';
  }
  return text + "\r\n" + StartText();
}

TEST_P(MemoShownPixelsModes, RandomRunsInALongWrappedParagraphShowWhatAFullRepaintShows) {
  for (const std::uint32_t base : {18u, 27u}) {
    const std::uint32_t seed = base + static_cast<std::uint32_t>(GetParam());
    SCOPED_TRACE("seed " + std::to_string(seed));
    Open(GetParam(), LongParagraphText());
    ASSERT_TRUE(memo->WordWrap());
    ASSERT_GT(memo->Paragraphs().VisibleLineCount, 200);
    RandomRun run(*memo, seed);
    EXPECT_TRUE(Play([&] { return run.Draw(); }, ChosenActions(), "long-" + std::to_string(seed)));
    Close();
  }
}

// The letters of each character set the memo's font can name, with punctuation and blanks,
// typed into the long paragraph: each takes its code page's byte and its own glyph's width,
// and the lines that the typing re-breaks still show what a full repaint shows. Each code page
// takes half a run, so that the four together take no longer than the two runs above.
TEST_P(MemoShownPixelsModes, RandomRunsTypingEachCharacterSetInALongWrappedParagraphShowWhatAFullRepaintShows) {
  for (const CodePageText& page : kCodePageTexts) {
    const std::uint32_t seed = 31u + static_cast<std::uint32_t>(GetParam());
    SCOPED_TRACE(std::string("code page ") + page.name);
    Open(GetParam(), LongParagraphText());
    memo->SetFontCharset(page.charset);
    ASSERT_TRUE(memo->WordWrap());
    RandomRun run(*memo, seed, QString::fromUtf16(page.unicode) + QStringLiteral(".,;:!?-()\"'/ \t"));
    EXPECT_TRUE(Play([&] { return run.Draw(); }, ChosenActions() / 2, std::string("charset-") + page.name));
    Close();
  }
}

// Random runs that once failed, reduced to the fewest actions that still did, each played
// from the random run's start in every update mode.
TEST_P(MemoShownPixelsModes, ReducedRandomRunsShowWhatAFullRepaintShows) {
  const struct {
    const char* name;
    std::vector<std::string> actions;
    Shape shape = Shape::Wrapped;
  } cases[] = {
      {"word wrap turned on under a column block whose last paragraph then wraps",
       {"word wrap off", "SelectBlock 0,2 5,4", "word wrap on", "click 29,54"}},
      {"the caret on a hidden line of a collapsed block's first paragraph",
       {"word wrap off", "collapse 4..6", "word wrap on", "SelStart 140 SelLength 0"}},
      {"the scroll bar came while a paragraph below the first unformatted one was formatted, then a drag above",
       {"drag 175,120 to 192,54", "Home Backspace", "word wrap off", "End Delete", "drag 108,61 to 80,20", "Left",
        "shift-click 40,98", "type c", "drag 173,9 to 41,53", "type a", "Shift+Down", "type c", "click 99,103",
        "font size 9", "word wrap on", "TopOrigin 157", "shift-click 111,102", "type y", "SelStart 89 SelLength -10",
        "type  ", "SelStart 261 SelLength 14", "Delete", "word wrap off", "End Delete", "SelectBlock 1,3 9,6",
        "type x", "SelStart 115 SelLength 29", "Delete", "SelStart 219 SelLength -9", "word wrap on",
        "drag 181,32 to 192,5"}},
      {"Shift+PageDown to the end of a wrapped line while paragraphs above wait to be formatted",
       {"SelStart 470 SelLength 13", "Backspace", "font size 10", "Shift+PageDown"}},
      {"a tab typed over a selection that ends in the first word of a wrapped line",
       {"SelStart 1 SelLength 12", "type x", "SelStart 93 SelLength -6", "Shift+Right", "Ctrl+T"}},
      {"a style that ends between the two characters of a break",
       {"style 1 over 0..0", "style 8 over 0..17 on back"}},
      {"word wrap turned off with the view moved down: the paint formats, and marks lines anew",
       {"SelStart 87 SelLength -19", "TopLine 13", "word wrap off"}},
      {"a deletion from a line a collapsed block hides to past the block's end: its paragraph shows all its lines",
       {"collapse 4..5", "SelStart 140 SelLength 20", "Delete"}},
      {"a background step that shortened the text below moved the view, and the caret above with it",
       {"End Delete", "font size 9", "SelStart 225 SelLength 14", "Ctrl+Shift+End", "Backspace",
        "SelStart 3 SelLength -5", "Shift+Down", "type y", "TopLine 21", "word wrap off", "SelectBlock 9,1 7,0",
        "background step"}},
      {"a column block started on the first of a paragraph's two lines",
       {"type tab", "Alt+Shift+Right"}, Shape::RightAligned},
      {"the selection's colours changed under a column block on a paragraph's first line",
       {"windows colours", "SelStart 265 SelLength 30", "type a", "Alt+Shift+Right", "inverted selection"},
       Shape::RightAligned},
      {"a style over no text, then the next paragraph joined on, whose lines the edit keeps",
       {"font size 11", "style 8 over 532..532 on back", "SelectBlock 4,4 10,24", "Home Backspace"},
       Shape::RightAligned},
      {"a selection from a paragraph's second line, below a blank the first hangs past a control character",
       {"SelStart 66 SelLength 0", "Ctrl+P", "SelStart 83 SelLength 10"}, Shape::RightAligned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(GetParam(), StartText(), c.shape);
    EXPECT_TRUE(PlayList(c.actions, "reduced"));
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
         keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
       }},
      {"Enter in the middle of a line", threeLines,
       [](TLexmira& m, KeyDriver& keys, TLexmira&) {
         m.setSelStart(6);
         keys.Click(Qt::Key_Return, Qt::NoModifier, "\r");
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
      {"a selection made after an edit, then Ctrl+Z", "alpha\r\n\r\nshort\r\nx",
       [](TLexmira& m, KeyDriver& keys, TLexmira&) {
         m.setSelStart(0);
         m.setSelLength(5);
         keys.Type("a");
         m.setSelStart(5);
         m.setSelLength(2);
         m.Update();
         keys.Click(Qt::Key_Z, Qt::ControlModifier);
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
