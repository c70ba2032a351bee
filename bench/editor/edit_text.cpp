// Editing a 1-million-paragraph text: the memo's text replacement against QScintilla
// (SCI_REPLACETARGET on the same text; undo and modification notifications off, since the
// store keeps no undo and nobody watches a batch), in one run.
//
//   editor_edit_text
//
// Three workloads on one text of 1 000 000 lines of 38 characters: 1000 keystrokes typed in
// the middle, 100 Enters in the middle, and 10 000 replacements of 3 characters by 4
// scattered over the first half, all in one batch (as inside one update bracket of the
// control: nothing is laid out or painted in between). Each contender runs in a process
// of its own, best of three; the texts both end with are compared.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench/editor/EditScript.h"
#include "bench/editor/InChild.h"
#include "bench/editor/toolkit/QtEditorEdits.h"
#include "editor/document/Navigator.h"

namespace {

constexpr std::int32_t kLines = 1'000'000;
constexpr std::int32_t kKeystrokes = 1000;
constexpr std::int32_t kBreaks = 100;
constexpr std::int32_t kScattered = 10'000;

double Replay(TParagraphsList& store, const std::vector<Replacement>& edits) {
  TLexmNavigator startNav(store);
  TLexmNavigator stopNav(store);
  std::int32_t charDelta = 0;
  std::int32_t lineDelta = 0;
  bool attribsHit = false;
  const auto start = std::chrono::steady_clock::now();
  for (const Replacement& r : edits) {
    startNav.SetPos(r.pos);
    stopNav.SetPos(r.pos + r.removed);
    store.InsertBuf(r.text.c_str(), startNav, stopNav, false, true, charDelta, lineDelta, attribsHit);
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

EditTimes StoreEdits(const EditScript& script) {
  TMemoryStream stream;
  stream.WriteBuffer(script.document.data(), static_cast<std::int32_t>(script.document.size()));
  stream.SetPosition(0);
  TParagraphsList store;
  TParBreakStyle found = psbCRLF;
  store.LoadFromStream(stream, 0, false, found);
  EditTimes t;
  t.keystrokeUs = Replay(store, script.keystrokes) * 1000 / static_cast<double>(script.keystrokes.size());
  t.breakUs = Replay(store, script.breaks) * 1000 / static_cast<double>(script.breaks.size());
  t.scatteredMs = Replay(store, script.scattered);
  TLexmNavigator whole(store);
  t.finalText = whole.GetTextBuf(store.CharCount);
  return t;
}

// What a contender's child process reports: its times, and its final text's hash for the
// comparison.
struct Outcome {
  double keystrokeUs, breakUs, scatteredMs;
  std::size_t textHash;
};

Outcome Best(EditTimes (*edits)(const EditScript&), const EditScript& script) {
  auto measure = [&] {
    const EditTimes t = edits(script);
    return Outcome{t.keystrokeUs, t.breakUs, t.scatteredMs, std::hash<std::string>{}(t.finalText)};
  };
  Outcome best = InChild<Outcome>(measure);
  for (int run = 1; run < 3; ++run) {
    const Outcome o = InChild<Outcome>(measure);
    best.keystrokeUs = std::min(best.keystrokeUs, o.keystrokeUs);
    best.breakUs = std::min(best.breakUs, o.breakUs);
    best.scatteredMs = std::min(best.scatteredMs, o.scatteredMs);
  }
  return best;
}

}  // namespace

int main() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const EditScript script = MakeEditScript(kLines, kKeystrokes, kBreaks, kScattered);
  const Outcome ours = Best(StoreEdits, script);
  const Outcome peer = Best(ScintillaEdits, script);
  std::printf("%d lines, %zu bytes\n", kLines, script.document.size());
  std::printf("%-34s %14s %14s %8s\n", "workload", "store", "QScintilla", "ratio");
  std::printf("%-34s %11.2f us %11.2f us %8.2f\n", "keystroke in the middle", ours.keystrokeUs, peer.keystrokeUs,
              ours.keystrokeUs / peer.keystrokeUs);
  std::printf("%-34s %11.2f us %11.2f us %8.2f\n", "Enter in the middle", ours.breakUs, peer.breakUs,
              ours.breakUs / peer.breakUs);
  std::printf("%-34s %11.1f ms %11.1f ms %8.2f\n", "10 000 scattered replacements", ours.scatteredMs,
              peer.scatteredMs, ours.scatteredMs / peer.scatteredMs);
  std::printf("final texts %s\n", ours.textHash == peer.textHash ? "equal" : "DIFFER");
  return ours.textHash == peer.textHash ? 0 : 1;
}
