// A large C-like text of many paragraphs as a user meets it: the memo, highlighting comments
// and strings, against QPlainTextEdit, each shown offscreen with a client area of 800 x 600 in
// DejaVu Sans Mono 10 and driven by key events that carry their text, each run in a process of
// its own.
//
//   editor_big_text [megabytes, default 100] [folder for the text, default /tmp] [contender...]
//
// - a keystroke 25 MiB into the text (no wrap), with its repaint: the mean of 20;
// - Ctrl+End from the top, with its repaint, once the text is formatted (the memo formats
//   and parses it all first, as its background steps would have done);
// - for the memo only, Ctrl+End again after a keystroke at the top, with its repaint: the
//   parse below the edit must not be walked again.
// Prints the medians of three runs of each and the ratios ours / peer.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/editor/HighlightTimes.h"
#include "bench/editor/InChild.h"
#include "bench/editor/LongLines.h"
#include "bench/editor/ShownMemo.h"
#include "bench/editor/toolkit/QtEditorLongLines.h"
#include "editor/control/Lexmira.h"

namespace {

constexpr long kCaretPos = kLongLineBytes / 2;

// C's comments and strings as start/stop ranges; the first paint, which sets up what drawing
// needs and lets everything be formatted anew, comes before the load as it does for a user
// who opens the file in a shown window.
void HighlightC(TLexmira& memo) {
  memo.StartStopKeys.AddStartStopKey("/*", "*/", 0, lxfsItalic, 100, 0, 0, 0, false);
  memo.StartStopKeys.AddStartStopKey("//", "", 0, lxfsItalic, 101, 0, 0, 0, true);
  memo.StartStopKeys.AddStartStopKey("\"", "\"", 0, 0, 102, 0, 0, 0, true);
  memo.CreateHandle();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct BigTextTimes {
  double keystrokeUs = 0;
  double ctrlEndMs = 0;
  double editThenCtrlEndMs = 0;
};

BigTextTimes MemoTimes(const std::string& path) {
  ShownMemo shown(path, false, HighlightC);
  // Formatted and parsed whole, as the background steps would have done.
  shown.memo->FormatNow(0, shown.memo->GetParCount() - 1, false, false);
  QWidget& widget = *shown.memo->Widget();
  Repaint(widget);
  BigTextTimes t;
  t.ctrlEndMs = ElapsedMs([&] {
    PressCtrlEnd(widget);
    Repaint(widget);
  });
  shown.memo->setSelStart(static_cast<std::int32_t>(kCaretPos));
  Repaint(widget);
  t.keystrokeUs = ElapsedMs([&] {
                    for (int i = 0; i < kKeystrokes; ++i) {
                      TypeLetter(widget, 'x');
                      Repaint(widget);
                    }
                  }) *
                  1000 / kKeystrokes;
  shown.memo->setSelStart(0);
  Repaint(widget);
  TypeLetter(widget, 'x');
  Repaint(widget);
  t.editThenCtrlEndMs = ElapsedMs([&] {
    PressCtrlEnd(widget);
    Repaint(widget);
  });
  return t;
}

BigTextTimes PlainTextTimes(const std::string& path) {
  BigTextTimes t;
  t.keystrokeUs = PlainTextKeystrokes(path).keystrokeUs;
  t.ctrlEndMs = PlainTextCtrlEnd(path).ctrlEndMs;
  return t;
}

struct Contender {
  const char* name;
  BigTextTimes (*run)(const std::string&);
  BigTextTimes median;
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const long megabytes = argc > 1 ? std::atol(argv[1]) : 100;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  const std::string path = folder + "/tolvane_big_text.txt";
  // About 54 bytes a line.
  const std::string text = MakeCLikeText(megabytes * 1000000 / 54);
  std::ofstream(path, std::ios::binary) << text;
  std::printf("%zu bytes, %ld lines\n", text.size(), megabytes * 1000000 / 54);

  std::vector<Contender> contenders = {{"memo", MemoTimes, {}}, {"QPlainTextEdit", PlainTextTimes, {}}};
  if (argc > 3) {
    std::erase_if(contenders, [&](const Contender& c) { return std::find(argv + 3, argv + argc, std::string(c.name)) == argv + argc; });
  }
  std::printf("%-16s %14s %14s %22s\n", "contender", "keystroke us", "Ctrl+End ms", "edit, Ctrl+End ms");
  for (Contender& c : contenders) {
    std::vector<double> keys, ends, editEnds;
    for (int run = 0; run < 3; ++run) {
      const BigTextTimes t = InChild<BigTextTimes>([&] { return c.run(path); });
      std::fprintf(stderr, "%s run %d: %.1f us, %.2f ms, %.2f ms\n", c.name, run + 1, t.keystrokeUs, t.ctrlEndMs,
                   t.editThenCtrlEndMs);
      keys.push_back(t.keystrokeUs);
      ends.push_back(t.ctrlEndMs);
      editEnds.push_back(t.editThenCtrlEndMs);
    }
    c.median = {Median(keys), Median(ends), Median(editEnds)};
    std::printf("%-16s %14.1f %14.2f %22.2f\n", c.name, c.median.keystrokeUs, c.median.ctrlEndMs,
                c.median.editThenCtrlEndMs);
    std::fflush(stdout);
  }
  std::remove(path.c_str());
  if (contenders.size() == 2) {
    std::printf("ratio memo / QPlainTextEdit: keystroke %.2f, Ctrl+End %.2f\n",
                contenders[0].median.keystrokeUs / contenders[1].median.keystrokeUs,
                contenders[0].median.ctrlEndMs / contenders[1].median.ctrlEndMs);
  }
  return 0;
}
