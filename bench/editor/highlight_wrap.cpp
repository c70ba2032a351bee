// Highlighting and wrapping a 1-million-line C-like text: the memo's start/stop ranges,
// keywords and paragraph formatting (measured through per-font advance tables) against
// QScintilla's C++ lexer and word wrap on the same text, in one run.
//
//   editor_highlight_wrap [lines]
//
// "first screen" is what the memo does before it can paint: ranges, keywords and display
// lines of the first 50 paragraphs; QScintilla's is switching its lexer and word wrap on and
// painting once. "rest" is the remaining document: for the memo the work its background
// formatting does in 25 ms slices (summed here), for QScintilla lexing the whole text and
// its idle-time wrapping. Each contender runs in a process of its own; the best of two runs
// is printed with the ratios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/editor/HighlightTimes.h"
#include "bench/editor/InChild.h"
#include "bench/editor/toolkit/QtEditorHighlights.h"
#include "editor/format/FontAdvanceMeasure.h"
#include "editor/format/ParagraphFormat.h"
#include "editor/highlight/StartStopParse.h"

namespace {

const char* const kKeywords[] = {"auto",   "break",  "case",    "char",   "const",    "continue", "default",
                                 "do",     "double", "else",    "enum",   "extern",   "float",    "for",
                                 "goto",   "if",     "int",     "long",   "register", "return",   "short",
                                 "signed", "sizeof", "static",  "struct", "switch",   "typedef",  "union",
                                 "unsigned", "void", "volatile", "while"};

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

HighlightTimes HighlightMemo(const std::string& text) {
  StartToolkit();
  TParagraphsList store;
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  stream.SetPosition(0);
  TParBreakStyle found = psbCRLF;
  store.LoadFromStream(stream, ' ', false, found);

  TKeywordList keywords;
  TStartStopKeyList pairs;
  std::int32_t context = 1;
  for (const char* word : kKeywords) keywords.AddKeyWord(word, woMatchCase | woWholeWordsOnly, lxfsBold, context++, 0, 0, 0);
  pairs.AddStartStopKey("/*", "*/", 0, lxfsItalic, 100, 0, 0, 0, false);
  pairs.AddStartStopKey("//", "", 0, lxfsItalic, 101, 0, 0, 0, true);
  pairs.AddStartStopKey("\"", "\"", 0, 0, 102, 0, 0, 0, true);
  TLexmHighlightContext ctx{store, keywords, pairs, nullptr, nullptr, {}, lxuAscii, true, true};
  for (int c = 0; c < 256; ++c) {
    if (!std::isalnum(c) && c != '_') ctx.separators.set(static_cast<std::size_t>(c));
  }
  TLexmFormatSetup setup;
  setup.highlight = &ctx;
  TLexmSpaceMetrics metrics;
  DynInfoRec endAttr;
  HighlightTimes times;
  long lines = 0;

  auto start = std::chrono::steady_clock::now();
  TFont font;
  font.Name = "DejaVu Sans Mono";
  font.Size = 10;
  TFontAdvanceMeasure measure(font, font);
  auto formatUpTo = [&](std::int32_t from, std::int32_t to) {
    ParseStartStopNow(ctx, to - 1, endAttr);
    for (std::int32_t p = from; p < to; ++p) {
      TLexmReformat out;
      ReformatParP(setup, store, &measure, p == from, kWrapWidth, p, out, true, metrics);
      lines += out.lineCount;
    }
  };
  const std::int32_t screen = std::min<std::int32_t>(kScreenLines, store.Count());
  formatUpTo(0, screen);
  times.firstScreenMs = MsSince(start);
  start = std::chrono::steady_clock::now();
  formatUpTo(screen, store.Count());
  times.restMs = MsSince(start);
  times.displayLines = lines;
  return times;
}

HighlightTimes Best(HighlightTimes (*run)(const std::string&), const std::string& text) {
  HighlightTimes best{1e300, 1e300, 0};
  for (int i = 0; i < 2; ++i) {
    const HighlightTimes t = InChild<HighlightTimes>([&] { return run(text); });
    best.firstScreenMs = std::min(best.firstScreenMs, t.firstScreenMs);
    best.restMs = std::min(best.restMs, t.restMs);
    best.displayLines = t.displayLines;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const long lines = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  const std::string text = MakeCLikeText(lines);
  const HighlightTimes memo = Best(HighlightMemo, text);
  const HighlightTimes peer = Best(HighlightScintilla, text);
  std::printf("%ld lines, %zu bytes, wrapped at %d pixels\n", lines, text.size(), kWrapWidth);
  std::printf("%-12s %14s %12s %14s\n", "", "first screen", "rest", "display lines");
  std::printf("%-12s %11.1f ms %9.0f ms %14ld\n", "memo", memo.firstScreenMs, memo.restMs, memo.displayLines);
  std::printf("%-12s %11.1f ms %9.0f ms %14ld\n", "QScintilla", peer.firstScreenMs, peer.restMs, peer.displayLines);
  std::printf("ratio (QScintilla / memo): first screen %.2f, rest %.2f\n", peer.firstScreenMs / memo.firstScreenMs,
              peer.restMs / memo.restMs);
  std::printf("memo's rest in 25 ms slices: %.0f slices\n", memo.restMs / 25.0);
  return 0;
}
