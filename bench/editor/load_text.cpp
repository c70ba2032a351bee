// Loading a large 8-bit text file: the memo's paragraph store against QScintilla
// (SCI_SETTEXT of the same bytes) and QPlainTextEdit::setPlainText, in one run.
//
//   editor_load_text [file]
//
// Without a file, a 100 MB text of 1.2 million CR LF lines is made once at
// /tmp/tolvane_editor_load.txt. Each contender loads in a process of its own, three times;
// the best time and the peak memory that the load added to the process (resident set,
// the text already in memory before the load) are printed, with the ratios.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/editor/InChild.h"
#include "bench/editor/LoadMeasure.h"
#include "bench/editor/toolkit/QtEditorLoads.h"
#include "editor/document/ParagraphsList.h"

namespace {

constexpr long kTextBytes = 100'000'000;
constexpr long kLines = 1'200'000;

void MakeText(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::uint32_t seed = 2026;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const long average = kTextBytes / kLines - 2;
  std::string line;
  long written = 0;
  for (long i = 0; i < kLines; ++i) {
    long length = static_cast<long>(next() >> 8) % (2 * average + 1);
    if (i == kLines - 1) length = std::max(0L, kTextBytes - written - 2);
    line.clear();
    for (long k = 0; k < length; ++k) {
      const std::uint32_t r = next() >> 12;
      line += (r % 7 == 0) ? ' ' : static_cast<char>('a' + r % 26);
    }
    line += "\r\n";
    out << line;
    written += static_cast<long>(line.size());
  }
}

Measure LoadStore(const std::string& path) {
  TMemoryStream stream;
  {
    const std::string bytes = ReadFile(path);
    stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  stream.SetPosition(0);
  TParagraphsList store;
  TParBreakStyle found = psbCRLF;
  Measure m = Measured([&] { store.LoadFromStream(stream, 0, false, found); });
  m.units = store.Count();
  // Nothing was formatted: every paragraph still waits for its display lines.
  if (store.FirstUnformatted != 0 || store.LastUnformatted != store.Count() - 1 || store.LineCount != store.Count()) {
    std::fprintf(stderr, "the load formatted paragraphs\n");
    std::exit(1);
  }
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string path = argc > 1 ? argv[1] : "/tmp/tolvane_editor_load.txt";
  if (argc <= 1 && !std::ifstream(path)) MakeText(path);
  const auto size = static_cast<double>(std::ifstream(path, std::ios::binary | std::ios::ate).tellg());

  struct Contender {
    const char* name;
    Measure (*load)(const std::string&);
    Measure best;
  };
  std::vector<Contender> contenders = {{"tolvane paragraph store", LoadStore, {}},
                                       {"QScintilla SCI_SETTEXT", LoadScintilla, {}},
                                       {"QPlainTextEdit setPlainText", LoadPlainTextEdit, {}}};
  std::printf("%s: %.0f bytes\n", path.c_str(), size);
  std::printf("%-30s %10s %12s %14s %10s\n", "contender", "ms", "peak MiB", "bytes/byte*", "lines");
  for (Contender& c : contenders) {
    for (int run = 0; run < 3; ++run) {
      const Measure m = InChild<Measure>([&] { return c.load(path); });
      if (run == 0 || m.ms < c.best.ms) c.best.ms = m.ms;
      c.best.extraKiB = std::max(c.best.extraKiB, m.extraKiB);
      c.best.units = m.units;
    }
    const double extra = c.best.extraKiB * 1024.0;
    std::printf("%-30s %10.1f %12.1f %14.3f %10ld\n", c.name, c.best.ms, extra / 1048576.0, (extra - size) / size,
                c.best.units);
  }
  std::printf("* memory the load added beyond one copy of the text, per byte of text\n");
  std::printf("time ratio store / QScintilla: %.2f\n", contenders[0].best.ms / contenders[1].best.ms);
  std::printf("time ratio store / QPlainTextEdit: %.2f\n", contenders[0].best.ms / contenders[2].best.ms);
  return 0;
}
