/*
 * Times what a user does in an editor: loading, typing, pressing keys and replacing text. Except
 * when only loads are timed, a case opens one editor, records what the load cost, then drives it
 * through ShownEditor. Each timed action includes its repaint. Cases given several columns go
 * through AtEachColumn, which keeps the slowest figures.
 */
#include "bench/editor/UserCases.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/editor/LoadMeasure.h"

namespace {

double ElapsedMs(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<ShownEditor> OpenMeasured(OpenEditor open, const std::string& path, bool wrap, CaseTimes& t) {
  std::unique_ptr<ShownEditor> editor;
  // The editor is held outside the lambda, so it is still alive when Measured reads the peak.
  const Measure m = Measured([&] { editor = open(path, wrap); });
  t.loadMs = m.ms;
  t.loadKiB = m.extraKiB;
  return editor;
}

// Repeats the timed action, the untimed one before each repetition after the first.
void Repeat(CaseTimes& t, int repetitions, const std::function<void()>& before, const std::function<void()>& action) {
  std::vector<double> ms;
  for (int i = 0; i < repetitions; ++i) {
    if (i > 0 && before) before();
    ms.push_back(ElapsedMs(action));
  }
  // At least one repetition is needed: an empty list has no first value.
  t.firstMs = ms.front();
  t.medianMs = Median(ms);
}

// The case timed at each column of the line in turn; the slowest figures of them.
void AtEachColumn(ShownEditor& editor, long line, const std::vector<long>& columns, CaseTimes& t,
                  const std::function<void(CaseTimes&)>& timeHere) {
  for (long column : columns) {
    editor.PlaceCaret(line, column);
    Repaint(editor.Widget());
    CaseTimes here;
    timeHere(here);
    // Each figure takes its own maximum, so they may come from different columns: firsts of 5 and
    // 3 with medians of 1 and 2 give 5 and 2.
    t.firstMs = std::max(t.firstMs, here.firstMs);
    t.medianMs = std::max(t.medianMs, here.medianMs);
    t.backMs = std::max(t.backMs, here.backMs);
  }
}

}  // namespace

// Sorts its own copy. An even count averages the middle two: 1, 2, 3, 10 gives 2.5. The list must
// not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

CaseTimes TimeLoads(OpenEditor open, const std::string& path, bool wrap, int repetitions) {
  std::vector<double> ms;
  long kib = 0;
  for (int i = 0; i < repetitions; ++i) {
    CaseTimes one;
    // The returned editor is not kept, so it is destroyed before the next load begins.
    OpenMeasured(open, path, wrap, one);
    ms.push_back(one.loadMs);
    kib = std::max(kib, one.loadKiB);
  }
  CaseTimes t;
  t.loadMs = Median(ms);
  t.loadKiB = kib;
  return t;
}

CaseTimes TimeTyping(OpenEditor open, const std::string& path, bool wrap, long line, const std::vector<long>& columns,
                     int repetitions) {
  CaseTimes t;
  const std::unique_ptr<ShownEditor> editor = OpenMeasured(open, path, wrap, t);
  QWidget& widget = editor->Widget();
  // Counts on across the columns, starting again at a after z; letters typed at one column stay in
  // the text for the next.
  int typed = 0;
  AtEachColumn(*editor, line, columns, t, [&](CaseTimes& here) {
    Repeat(here, repetitions, nullptr, [&] {
      TypeLetter(widget, static_cast<char>('a' + typed++ % 26));
      Repaint(widget);
    });
  });
  return t;
}

CaseTimes TimeKey(OpenEditor open, const std::string& path, EditorKey key, std::optional<EditorKey> back,
                  int repetitions) {
  CaseTimes t;
  const std::unique_ptr<ShownEditor> editor = OpenMeasured(open, path, false, t);
  QWidget& widget = editor->Widget();
  const auto press = [&widget](EditorKey pressed) {
    PressKey(widget, pressed);
    Repaint(widget);
  };
  std::function<void()> before;
  if (back) before = [&] { press(*back); };
  Repeat(t, repetitions, before, [&] { press(key); });
  return t;
}

CaseTimes TimeKeyAndBack(OpenEditor open, const std::string& path, bool wrap, long line,
                         const std::vector<long>& columns, const std::string& typed, EditorKey key, EditorKey back,
                         int repetitions) {
  CaseTimes t;
  const std::unique_ptr<ShownEditor> editor = OpenMeasured(open, path, wrap, t);
  QWidget& widget = editor->Widget();
  const auto press = [&widget](EditorKey pressed) {
    PressKey(widget, pressed);
    Repaint(widget);
  };
  AtEachColumn(*editor, line, columns, t, [&](CaseTimes& here) {
    for (char letter : typed) {
      TypeLetter(widget, letter);
      Repaint(widget);
    }
    std::vector<double> backMs;
    Repeat(here, repetitions, [&] { backMs.push_back(ElapsedMs([&] { press(back); })); }, [&] { press(key); });
    // Repeat presses back only between repetitions, so 3 of them give 2 times; this press adds the
    // third, and gives Median a value even after a single repetition.
    backMs.push_back(ElapsedMs([&] { press(back); }));
    here.backMs = Median(backMs);
  });
  return t;
}

CaseTimes TimeReplaceAll(OpenEditor open, const std::string& path, bool wrap, const std::string& what,
                         const std::string& with) {
  CaseTimes t;
  const std::unique_ptr<ShownEditor> editor = OpenMeasured(open, path, wrap, t);
  QWidget& widget = editor->Widget();
  // Done once, since a second pass would meet text already replaced; the first and median times
  // are therefore equal.
  Repeat(t, 1, nullptr, [&] {
    t.count = editor->ReplaceAll(what, with);
    Repaint(widget);
  });
  return t;
}
