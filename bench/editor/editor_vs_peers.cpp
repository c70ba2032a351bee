// The memo as a user meets it against QScintilla and QPlainTextEdit: each shown offscreen
// with a text area of 800 x 600 in DejaVu Sans Mono 10, focused, driven by key events that
// carry their text, every action repainted at once; each case of each editor in a process
// of its own, with a time limit, repeated there and its median kept. Every case opens its
// editor on the file measured: a load is the median over the cases that open the same text.
//
//   editor_vs_peers [folder for the texts, default /tmp] [contender...]
//
// - a 100 MB C-like text of CR LF lines: loaded from its file up to the first paint (and the
//   memory that added at its peak), a keystroke in the middle of the file, PageDown from the
//   top, and Ctrl+End (the first one, and the median of several after Ctrl+Home);
// - a 50 MiB line of words (no wrap): loaded, a keystroke in its middle (the first one, and the
//   median of several), Ctrl+End (the first, and again after Ctrl+Home), undo and redo of a
//   word typed in its middle, Enter there and Backspace joining the line again, and every
//   occurrence of a three-letter string (about 1700) replaced, one after another;
// - the same 50 MiB line with word wrap on (each editor's own): loaded, a keystroke, undo and
//   redo of a typed word, Enter and Backspace joining, each at four places along the line (the
//   slowest counts), and replace-all;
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
constexpr long kMiddle = kLongLineBytes / 2;
// Word wrap on, the long line's actions are timed at a quarter, the middle, three quarters and
// near its end, and the slowest place counts.
const std::vector<long> kPlaces = {kLongLineBytes / 4, kMiddle, kLongLineBytes / 4 * 3, kLongLineBytes / 100 * 99};
// Found about 1700 times in the random letters of the long line, never in its replacement.
constexpr const char* kReplacedWord = "abc";
constexpr const char* kReplacement = "XYZ";
// A peer that has not finished a case by then is reported as "> limit", which keeps the
// whole run within about half an hour: on the 50 MiB line QScintilla re-lays the whole line
// on every keystroke (about 40 s each), and QPlainTextEdit takes minutes.
constexpr int kLimitSeconds = 90;

// Stops the program when the text cannot be written whole: every editor would time an empty
// file.
void Save(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::string RandomText(long bytes, bool words) {
  std::mt19937 rng(7);
  std::string text(static_cast<std::size_t>(bytes), 'a');
  for (char& c : text) c = static_cast<char>('a' + rng() % 26);
  if (words) {
    for (std::size_t i = 5; i < text.size(); i += 3 + rng() % 8) text[i] = ' ';
  }
  return text;
}

struct Contender {
  const char* name;
  OpenEditor open;
};

// One case: what each contender's child runs.
struct Case {
  const char* label;
  std::function<CaseTimes(OpenEditor)> run;
};

enum class Figure { Load, LoadMemory, First, Median, Back };

// A row of the table: one figure of one or more cases (the loads of every case that opens the
// same text, their median, or the most memory one took).
struct Row {
  const char* label;
  std::vector<std::size_t> cases;
  Figure figure;
  const char* unit;  // "us", "ms" or "MiB"
  double aimMs;      // what the memo should stay under; 0: none
};

using Results = std::vector<std::vector<std::optional<CaseTimes>>>;  // [case][contender]

// The contender's figure for the row, from the cases it finished in time.
std::optional<double> RowValue(const Row& row, const Results& results, std::size_t contender) {
  std::vector<double> values;
  for (std::size_t k : row.cases) {
    const std::optional<CaseTimes>& t = results[k][contender];
    if (!t) continue;
    switch (row.figure) {
      case Figure::Load:
        values.push_back(t->loadMs);
        break;
      case Figure::LoadMemory:
        values.push_back(static_cast<double>(t->loadKiB) / 1024);
        break;
      case Figure::First:
        values.push_back(t->firstMs);
        break;
      case Figure::Median:
        values.push_back(t->medianMs);
        break;
      case Figure::Back:
        values.push_back(t->backMs);
        break;
    }
  }
  if (values.empty()) return std::nullopt;
  if (row.figure == Figure::LoadMemory) return *std::max_element(values.begin(), values.end());
  return Median(values);
}

double Shown(double value, const Row& row) { return std::string(row.unit) == "us" ? value * 1000 : value; }

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string folder = argc > 1 ? argv[1] : "/tmp";
  const std::string code = folder + "/tolvane_code.txt";
  const std::string line = folder + "/tolvane_long_line.txt";
  const std::string word = folder + "/tolvane_long_word.txt";
  Save(code, MakeCLikeText(kCodeLines));
  Save(line, RandomText(kLongLineBytes, true));
  Save(word, RandomText(kLongWordBytes, false));

  const std::vector<Case> cases = {
      {"keystroke 100 MB", [&](OpenEditor open) { return TimeTyping(open, code, false, kCodeLines / 2, {0}, 21); }},
      {"PageDown 100 MB", [&](OpenEditor open) { return TimeKey(open, code, EditorKey::PageDown, std::nullopt, 21); }},
      {"Ctrl+End 100 MB",
       [&](OpenEditor open) { return TimeKey(open, code, EditorKey::CtrlEnd, EditorKey::CtrlHome, 5); }},
      {"keystroke 50 MiB line", [&](OpenEditor open) { return TimeTyping(open, line, false, 0, {kMiddle}, 5); }},
      {"Ctrl+End 50 MiB line",
       [&](OpenEditor open) { return TimeKey(open, line, EditorKey::CtrlEnd, EditorKey::CtrlHome, 3); }},
      {"wrapped load 10 MiB word", [&](OpenEditor open) { return TimeLoads(open, word, true, 3); }},
      {"undo, redo 50 MiB line",
       [&](OpenEditor open) {
         return TimeKeyAndBack(open, line, false, 0, {kMiddle}, "word", EditorKey::Undo, EditorKey::Redo, 5);
       }},
      {"Enter, Backspace 50 MiB line",
       [&](OpenEditor open) {
         return TimeKeyAndBack(open, line, false, 0, {kMiddle}, "", EditorKey::Enter, EditorKey::Backspace, 5);
       }},
      {"replace-all 50 MiB line",
       [&](OpenEditor open) { return TimeReplaceAll(open, line, false, kReplacedWord, kReplacement); }},
      {"keystroke 50 MiB wrapped", [&](OpenEditor open) { return TimeTyping(open, line, true, 0, kPlaces, 5); }},
      {"undo, redo 50 MiB wrapped",
       [&](OpenEditor open) {
         return TimeKeyAndBack(open, line, true, 0, kPlaces, "word", EditorKey::Undo, EditorKey::Redo, 5);
       }},
      {"Enter, Backspace 50 MiB wrapped",
       [&](OpenEditor open) {
         return TimeKeyAndBack(open, line, true, 0, kPlaces, "", EditorKey::Enter, EditorKey::Backspace, 5);
       }},
      {"replace-all 50 MiB wrapped",
       [&](OpenEditor open) { return TimeReplaceAll(open, line, true, kReplacedWord, kReplacement); }},
  };
  const std::vector<Row> rows = {
      {"100 MB text: load + first paint", {0, 1, 2}, Figure::Load, "ms", 0},
      {"100 MB text: load peak memory", {0, 1, 2}, Figure::LoadMemory, "MiB", 0},
      {"100 MB text: keystroke mid-file", {0}, Figure::Median, "us", 1},
      {"100 MB text: PageDown", {1}, Figure::Median, "us", 0},
      {"100 MB text: first Ctrl+End", {2}, Figure::First, "ms", 5},
      {"100 MB text: Ctrl+End again", {2}, Figure::Median, "ms", 5},
      {"50 MiB line: load + first paint", {3, 4, 6, 7, 8}, Figure::Load, "ms", 0},
      {"50 MiB line: first keystroke", {3}, Figure::First, "ms", 50},
      {"50 MiB line: keystroke mid-line", {3}, Figure::Median, "ms", 0},
      {"50 MiB line: first Ctrl+End", {4}, Figure::First, "ms", 0},
      {"50 MiB line: Ctrl+End again", {4}, Figure::Median, "ms", 0},
      {"50 MiB line: undo of a typed word", {6}, Figure::Median, "ms", 50},
      {"50 MiB line: redo of a typed word", {6}, Figure::Back, "ms", 50},
      {"50 MiB line: Enter mid-line", {7}, Figure::Median, "ms", 100},
      {"50 MiB line: Backspace joining", {7}, Figure::Back, "ms", 100},
      {"50 MiB line: replace-all of a word", {8}, Figure::Median, "ms", 5000},
      {"50 MiB wrapped: load + first paint", {9, 10, 11, 12}, Figure::Load, "ms", 0},
      {"50 MiB wrapped: first keystroke", {9}, Figure::First, "ms", 50},
      {"50 MiB wrapped: keystroke", {9}, Figure::Median, "ms", 50},
      {"50 MiB wrapped: undo of a typed word", {10}, Figure::Median, "ms", 50},
      {"50 MiB wrapped: redo of a typed word", {10}, Figure::Back, "ms", 50},
      {"50 MiB wrapped: Enter", {11}, Figure::Median, "ms", 100},
      {"50 MiB wrapped: Backspace joining", {11}, Figure::Back, "ms", 100},
      {"50 MiB wrapped: replace-all of a word", {12}, Figure::Median, "ms", 5000},
      {"10 MiB word, wrapped: load + paint", {5}, Figure::Load, "ms", 0},
      {"10 MiB word, wrapped: peak memory", {5}, Figure::LoadMemory, "MiB", 0},
  };

  std::vector<Contender> contenders = {
      {"memo", OpenMemo}, {"QScintilla", OpenScintilla}, {"QPlainTextEdit", OpenPlainTextEdit}};
  // Names after the folder choose the contenders (all by default).
  if (argc > 2) {
    std::erase_if(contenders,
                  [&](const Contender& c) { return std::find(argv + 2, argv + argc, std::string(c.name)) == argv + argc; });
  }
  // Case by case, the contenders in turn, so that a change in the machine's load falls on all.
  Results times(cases.size());
  for (std::size_t k = 0; k < cases.size(); ++k) {
    for (const Contender& c : contenders) {
      times[k].push_back(InChildWithin<CaseTimes>(kLimitSeconds, [&] { return cases[k].run(c.open); }));
      if (times[k].back()) {
        const CaseTimes& t = *times[k].back();
        std::fprintf(stderr,
                     "%-28s %-16s load %10.1f ms %8.1f MiB, first %10.3f ms, median %10.3f ms, back %10.3f ms,"
                     " %ld found\n",
                     cases[k].label, c.name, t.loadMs, static_cast<double>(t.loadKiB) / 1024, t.firstMs, t.medianMs,
                     t.backMs, t.count);
      } else {
        std::fprintf(stderr, "%-28s %-16s > %d s\n", cases[k].label, c.name, kLimitSeconds);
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
    std::printf("%-36s %4s", row.label, row.unit);
    std::vector<std::optional<double>> values;
    for (std::size_t i = 0; i < contenders.size(); ++i) values.push_back(RowValue(row, times, i));
    for (const std::optional<double>& v : values) {
      if (v) {
        std::printf(" %14.2f", Shown(*v, row));
      } else {
        std::printf(" %14s", "> limit");
      }
    }
    for (std::size_t i = 1; oursTimed && i < values.size(); ++i) {
      if (!values[0]) {
        std::printf(" %18s", "-");
      } else if (!values[i]) {
        std::printf(" %18s", "> limit");
      } else {
        std::printf(" %18.3g", *values[0] / std::max(*values[i], 1e-9));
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
