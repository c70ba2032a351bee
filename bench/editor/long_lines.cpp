// Long lines as a user meets them: the memo against QScintilla and QPlainTextEdit, each
// shown offscreen with a client area of 800 x 600 in DejaVu Sans Mono 10 and driven by key
// events that carry their text, each run in a process of its own (best of three).
//
//   editor_long_lines [folder for the two texts, default /tmp] [contender...]
//
// - a keystroke in the middle of a 50 MiB line of words (no wrap), with its repaint;
// - the first Ctrl+End on that line, with its repaint;
// - a file of one 10 MiB word loaded with word wrap on, up to its first paint, and the
//   memory that load added at its peak.
// Prints one table and the ratios ours / peer.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/editor/InChild.h"
#include "bench/editor/LoadMeasure.h"
#include "bench/editor/LongLines.h"
#include "bench/editor/toolkit/QtEditorLongLines.h"
#include "editor/control/Lexmira.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/ui/app/Forms.h"

namespace {

void WriteText(const std::string& path, long bytes, bool words) {
  std::mt19937 rng(7);
  std::string text(static_cast<std::size_t>(bytes), 'a');
  for (char& c : text) c = static_cast<char>('a' + rng() % 26);
  if (words) {
    for (std::size_t i = 5; i < text.size(); i += 3 + rng() % 8) text[i] = ' ';
  }
  std::ofstream(path, std::ios::binary) << text;
}

// The memo in a shown form, loaded from the file and painted once.
struct ShownMemo {
  ShownMemo(const std::string& path, bool wrap) {
    static int argc = 1;
    static char name[] = "editor_long_lines";
    static char* argv[] = {name, nullptr};
    app = new TApplication(argc, argv);
    form = new TForm(nullptr);
    memo = new TLexmira(form);
    memo->SetParent(form);
    memo->MemoFont.Name = "DejaVu Sans Mono";
    memo->MemoFont.Size = 10;
    memo->FontChanged();
    memo->setWordWrap(wrap);
    form->SetBounds(0, 0, kViewWidth + 40, kViewHeight + 40);
    memo->SetBounds(0, 0, kViewWidth, kViewHeight);
    form->Show();
    TFileStream file(path, fmOpenRead);
    memo->LoadFromStream(file);
    Repaint(*memo->Widget());
  }
  TApplication* app = nullptr;
  TForm* form = nullptr;
  TLexmira* memo = nullptr;
};

LongLineTimes MemoKeystrokes(const std::string& path) {
  ShownMemo shown(path, false);
  shown.memo->setSelStart(static_cast<std::int32_t>(kLongLineBytes / 2));
  Repaint(*shown.memo->Widget());
  LongLineTimes t;
  t.keystrokeUs = ElapsedMs([&] {
                    for (int i = 0; i < kKeystrokes; ++i) {
                      TypeLetter(*shown.memo->Widget(), 'x');
                      Repaint(*shown.memo->Widget());
                    }
                  }) *
                  1000 / kKeystrokes;
  return t;
}

LongLineTimes MemoCtrlEnd(const std::string& path) {
  ShownMemo shown(path, false);
  LongLineTimes t;
  t.ctrlEndMs = ElapsedMs([&] {
    PressCtrlEnd(*shown.memo->Widget());
    Repaint(*shown.memo->Widget());
  });
  return t;
}

LongLineTimes MemoWrapLoad(const std::string& path) {
  LongLineTimes t;
  const Measure m = Measured([&] { ShownMemo shown(path, true); });
  t.wrapLoadMs = m.ms;
  t.wrapLoadKiB = m.extraKiB;
  return t;
}

struct Contender {
  const char* name;
  LongLineTimes (*keystrokes)(const std::string&);
  LongLineTimes (*ctrlEnd)(const std::string&);
  LongLineTimes (*wrapLoad)(const std::string&);
  LongLineTimes best;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string line = folder + "/tolvane_long_line.txt";
  const std::string word = folder + "/tolvane_long_word.txt";
  WriteText(line, kLongLineBytes, true);
  WriteText(word, kLongWordBytes, false);

  std::vector<Contender> contenders = {{"memo", MemoKeystrokes, MemoCtrlEnd, MemoWrapLoad, {}},
                                       {"QScintilla", ScintillaKeystrokes, ScintillaCtrlEnd, ScintillaWrapLoad, {}},
                                       {"QPlainTextEdit", PlainTextKeystrokes, PlainTextCtrlEnd, PlainTextWrapLoad, {}}};
  // Names after the folder choose the contenders (all by default).
  if (argc > 2) {
    std::erase_if(contenders, [&](const Contender& c) { return std::find(argv + 2, argv + argc, std::string(c.name)) == argv + argc; });
  }
  std::printf("%-16s %14s %14s %16s %14s\n", "contender", "keystroke us", "Ctrl+End ms", "wrapped load ms",
              "load MiB");
  for (Contender& c : contenders) {
    for (int run = 0; run < 3; ++run) {
      const bool first = run == 0;
      const LongLineTimes keys = InChild<LongLineTimes>([&] { return c.keystrokes(line); });
      const LongLineTimes end = InChild<LongLineTimes>([&] { return c.ctrlEnd(line); });
      const LongLineTimes load = InChild<LongLineTimes>([&] { return c.wrapLoad(word); });
      if (first || keys.keystrokeUs < c.best.keystrokeUs) c.best.keystrokeUs = keys.keystrokeUs;
      if (first || end.ctrlEndMs < c.best.ctrlEndMs) c.best.ctrlEndMs = end.ctrlEndMs;
      if (first || load.wrapLoadMs < c.best.wrapLoadMs) c.best.wrapLoadMs = load.wrapLoadMs;
      c.best.wrapLoadKiB = std::max(c.best.wrapLoadKiB, load.wrapLoadKiB);
      std::fprintf(stderr, "%s run %d: %.1f us, %.2f ms, %.1f ms\n", c.name, run + 1, keys.keystrokeUs, end.ctrlEndMs,
                   load.wrapLoadMs);
    }
    std::printf("%-16s %14.1f %14.2f %16.1f %14.1f\n", c.name, c.best.keystrokeUs, c.best.ctrlEndMs,
                c.best.wrapLoadMs, static_cast<double>(c.best.wrapLoadKiB) / 1024);
    std::fflush(stdout);
  }
  std::remove(line.c_str());
  std::remove(word.c_str());
  if (contenders.empty() || contenders[0].keystrokes != MemoKeystrokes) return 0;
  const LongLineTimes& ours = contenders[0].best;
  for (std::size_t i = 1; i < contenders.size(); ++i) {
    const LongLineTimes& peer = contenders[i].best;
    std::printf("ratio memo / %s: keystroke %.2f, Ctrl+End %.2f, wrapped load %.2f, load memory %.2f\n",
                contenders[i].name, ours.keystrokeUs / peer.keystrokeUs, ours.ctrlEndMs / peer.ctrlEndMs,
                ours.wrapLoadMs / peer.wrapLoadMs,
                static_cast<double>(ours.wrapLoadKiB) / static_cast<double>(std::max(peer.wrapLoadKiB, 1L)));
  }
  return 0;
}
