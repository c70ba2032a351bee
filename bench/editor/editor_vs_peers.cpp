// The memo as a user meets it against QScintilla and QPlainTextEdit: each shown offscreen
// with a text area of 800 x 600 in DejaVu Sans Mono 10, focused, driven by key events that
// carry their text, every action repainted at once; each case of each editor in a process
// of its own, with a time limit, repeated there and its median kept.
//
//   editor_vs_peers [folder for the texts, default /tmp] [contender...]
//
// - a 100 MB C-like text of CR LF lines: loaded from its file up to the first paint (and the
//   memory that added at its peak), a keystroke in the middle of the file, PageDown from the
//   top, and Ctrl+End (the first one, and the median of several after Ctrl+Home);
// - a 50 MiB line of words (no wrap): a keystroke in its middle, and the first Ctrl+End;
// - a file of one 10 MiB word loaded with word wrap on up to the first paint, and its memory.
// Prints one table, with the ratios ours / peer and the aims where there are some.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/editor/HighlightTimes.h"
#include "bench/editor/InChild.h"
#include "bench/editor/ShownMemo.h"
#include "bench/editor/UserCases.h"
#include "bench/editor/toolkit/QtShownEditors.h"

namespace {

constexpr long kCodeLines = 1'850'000;  // about 100 MB
constexpr long kLongLineBytes = 50L << 20;
constexpr long kLongWordBytes = 10L << 20;
// A peer that has not finished a case by then is reported as "> limit". QScintilla re-lays
// the whole 50 MiB line on every keystroke, about 40 s each.
constexpr int kLimitSeconds = 120;

void WriteRandomText(const std::string& path, long bytes, bool words) {
  std::mt19937 rng(7);
  std::string text(static_cast<std::size_t>(bytes), 'a');
  for (char& c : text) c = static_cast<char>('a' + rng() % 26);
  if (words) {
    for (std::size_t i = 5; i < text.size(); i += 3 + rng() % 8) text[i] = ' ';
  }
  std::ofstream(path, std::ios::binary) << text;
}

struct Contender {
  const char* name;
  OpenEditor open;
};

// One case: what each contender's child runs, and the rows of the table it fills.
struct Case {
  const char* label;
  std::function<CaseTimes(OpenEditor)> run;
};

enum class Figure { First, Median, Peak };

struct Row {
  const char* label;
  std::size_t caseIndex;
  Figure figure;
  const char* unit;  // "us", "ms" or "MiB"
  double aimMs;      // what the memo should stay under; 0: none
};

double Value(const CaseTimes& t, const Row& row) {
  switch (row.figure) {
    case Figure::First:
      return t.firstMs;
    case Figure::Median:
      return t.medianMs;
    case Figure::Peak:
      return static_cast<double>(t.peakKiB) / 1024;
  }
  return 0;
}

double Shown(double value, const Row& row) { return std::string(row.unit) == "us" ? value * 1000 : value; }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string code = folder + "/tolvane_code.txt";
  const std::string line = folder + "/tolvane_long_line.txt";
  const std::string word = folder + "/tolvane_long_word.txt";
  std::ofstream(code, std::ios::binary) << MakeCLikeText(kCodeLines);
  WriteRandomText(line, kLongLineBytes, true);
  WriteRandomText(word, kLongWordBytes, false);

  const std::vector<Case> cases = {
      {"load 100 MB", [&](OpenEditor open) { return TimeLoad(open, code, false, 3); }},
      {"keystroke 100 MB", [&](OpenEditor open) { return TimeTyping(open, code, kCodeLines / 2, 0, 21); }},
      {"PageDown 100 MB", [&](OpenEditor open) { return TimeKey(open, code, EditorKey::PageDown, std::nullopt, 21); }},
      {"Ctrl+End 100 MB",
       [&](OpenEditor open) { return TimeKey(open, code, EditorKey::CtrlEnd, EditorKey::CtrlHome, 5); }},
      {"keystroke 50 MiB line", [&](OpenEditor open) { return TimeTyping(open, line, 0, kLongLineBytes / 2, 5); }},
      {"Ctrl+End 50 MiB line",
       [&](OpenEditor open) { return TimeKey(open, line, EditorKey::CtrlEnd, EditorKey::CtrlHome, 3); }},
      {"wrapped load 10 MiB word", [&](OpenEditor open) { return TimeLoad(open, word, true, 3); }},
  };
  const std::vector<Row> rows = {
      {"100 MB text: load + first paint", 0, Figure::Median, "ms", 0},
      {"100 MB text: load peak memory", 0, Figure::Peak, "MiB", 0},
      {"100 MB text: keystroke mid-file", 1, Figure::Median, "us", 1},
      {"100 MB text: PageDown", 2, Figure::Median, "us", 0},
      {"100 MB text: first Ctrl+End", 3, Figure::First, "ms", 5},
      {"100 MB text: Ctrl+End again", 3, Figure::Median, "ms", 5},
      {"50 MiB line: keystroke mid-line", 4, Figure::Median, "ms", 0},
      {"50 MiB line: first Ctrl+End", 5, Figure::First, "ms", 0},
      {"50 MiB line: Ctrl+End again", 5, Figure::Median, "ms", 0},
      {"10 MiB word, wrapped: load + paint", 6, Figure::Median, "ms", 0},
      {"10 MiB word, wrapped: peak memory", 6, Figure::Peak, "MiB", 0},
  };

  std::vector<Contender> contenders = {
      {"memo", OpenMemo}, {"QScintilla", OpenScintilla}, {"QPlainTextEdit", OpenPlainTextEdit}};
  // Names after the folder choose the contenders (all by default).
  if (argc > 2) {
    std::erase_if(contenders,
                  [&](const Contender& c) { return std::find(argv + 2, argv + argc, std::string(c.name)) == argv + argc; });
  }
  // Case by case, the contenders in turn, so that a change in the machine's load falls on all.
  std::vector<std::vector<std::optional<CaseTimes>>> times(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    for (const Contender& c : contenders) {
      times[k].push_back(InChildWithin<CaseTimes>(kLimitSeconds, [&] { return cases[k].run(c.open); }));
      if (times[k].back()) {
        std::fprintf(stderr, "%-26s %-16s first %10.3f ms, median %10.3f ms, peak %8.1f MiB\n", cases[k].label, c.name,
                     times[k].back()->firstMs, times[k].back()->medianMs,
                     static_cast<double>(times[k].back()->peakKiB) / 1024);
      } else {
        std::fprintf(stderr, "%-26s %-16s > %d s\n", cases[k].label, c.name, kLimitSeconds);
      }
    }
  }
  std::remove(code.c_str());
  std::remove(line.c_str());
  std::remove(word.c_str());

  const bool oursTimed = !contenders.empty() && contenders[0].open == OpenMemo;
  std::printf("medians in each editor's own process; \"> limit\": not done within %d s\n", kLimitSeconds);
  std::printf("%-36s %4s", "case", "unit");
  for (const Contender& c : contenders) std::printf(" %14s", c.name);
  for (std::size_t i = 1; oursTimed && i < contenders.size(); ++i) {
    std::printf(" %18s", (std::string("memo/") + contenders[i].name).c_str());
  }
  std::printf(" %8s\n", "aim");
  for (const Row& row : rows) {
    const std::vector<std::optional<CaseTimes>>& got = times[row.caseIndex];
    std::printf("%-36s %4s", row.label, row.unit);
    for (const std::optional<CaseTimes>& t : got) {
      if (t) {
        std::printf(" %14.2f", Shown(Value(*t, row), row));
      } else {
        std::printf(" %14s", "> limit");
      }
    }
    for (std::size_t i = 1; oursTimed && i < got.size(); ++i) {
      if (!got[0]) {
        std::printf(" %18s", "-");
      } else if (!got[i]) {
        std::printf(" %18s", "> limit");
      } else {
        std::printf(" %18.2f", Value(*got[0], row) / std::max(Value(*got[i], row), 1e-9));
      }
    }
    if (row.aimMs > 0) {
      std::printf(" %4s%4.0f\n", "<", Shown(row.aimMs, row));
    } else {
      std::printf(" %8s\n", "-");
    }
  }
  return 0;
}
