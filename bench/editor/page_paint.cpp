// Paging through a 1-million-line C-like text: each page moves the top line down by a page
// and paints the whole 800 x 600 client area into an off-screen bitmap. Ours: the memo
// formats the page's paragraphs (as its painting does) and draws the page's display lines
// one at a time through its one-line bitmap onto the page bitmap (DrawLines); the peer:
// QScintilla scrolls its first visible line and renders its text area into a QImage. Both
// show DejaVu Sans Mono 10 without wrapping or highlighting, offscreen, in one run.
//
// Prints, after Google Benchmark's table, the time per page of each and the ratio (ours /
// QScintilla).
//
// Usage: editor_page_paint [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/RatioReporter.h"
#include "bench/editor/HighlightTimes.h"
#include "bench/editor/toolkit/QtEditorPages.h"
#include "editor/control/Lexmira.h"
#include "platform/ui/app/Forms.h"

namespace {

constexpr long kLines = 1000000;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::string* gText = nullptr;

void Memo(benchmark::State& state) {
  TLexmira* memo = new TLexmira(nullptr);
  memo->MemoFont.Name = "DejaVu Sans Mono";
  memo->MemoFont.Size = 10;
  memo->setUpdateMode(umOnNeed);
  memo->setWordWrap(false);
  memo->SetBounds(0, 0, kWidth, kHeight);
  memo->FontChanged();
  memo->CreateHandle();
  TMemoryStream stream;
  stream.WriteBuffer(gText->data(), static_cast<std::int32_t>(gText->size()));
  stream.SetPosition(0);
  memo->LoadFromStream(stream);
  TBitmap page;
  page.SetSize(kWidth, kHeight);
  const std::int32_t pageLines = kHeight / memo->LineHeight() + 1;
  std::int32_t top = 0;
  for (auto _ : state) {
    top = top + pageLines + pageLines > kLines ? 0 : top + pageLines;
    memo->FormatNow(top, top + pageLines - 1, false, false);
    memo->DrawLines(top, top + pageLines - 1, *page.Canvas(), {0, 0}, static_cast<float>(memo->LineHeight()));
  }
  state.counters["lines/page"] = pageLines;
  memo->Free();
}

void Scintilla(benchmark::State& state) {
  ScintillaPager pager(*gText, kWidth, kHeight);
  const long pageLines = kHeight / pager.LineHeight() + 1;
  long top = 0;
  for (auto _ : state) {
    top = top + pageLines + pageLines > kLines ? 0 : top + pageLines;
    pager.ShowPage(top);
  }
  state.counters["lines/page"] = static_cast<double>(pageLines);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  std::string text = MakeCLikeText(kLines);
  gText = &text;
  benchmark::RegisterBenchmark("memo_page", Memo)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("qscintilla_page", Scintilla)->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.seconds["memo_page"];
  const double peer = reporter.seconds["qscintilla_page"];
  if (ours > 0 && peer > 0) {
    std::printf("page of %dx%d: memo %.3f ms, QScintilla %.3f ms, ratio %.2f\n", kWidth, kHeight, ours * 1e3,
                peer * 1e3, ours / peer);
  }
  return 0;
}
