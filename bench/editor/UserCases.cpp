#include "bench/editor/UserCases.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/editor/LoadMeasure.h"

namespace {

double ElapsedMs(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

CaseTimes Summary(std::vector<double> ms) {
  CaseTimes t;
  t.firstMs = ms.front();
  std::sort(ms.begin(), ms.end());
  const std::size_t half = ms.size() / 2;
  t.medianMs = ms.size() % 2 ? ms[half] : (ms[half - 1] + ms[half]) / 2;
  return t;
}

}  // namespace

CaseTimes TimeLoad(OpenEditor open, const std::string& path, bool wrap, int repetitions) {
  std::vector<double> ms;
  long peakKiB = 0;
  for (int i = 0; i < repetitions; ++i) {
    std::unique_ptr<ShownEditor> editor;
    const Measure m = Measured([&] { editor = open(path, wrap); });
    ms.push_back(m.ms);
    peakKiB = std::max(peakKiB, m.extraKiB);
  }
  CaseTimes t = Summary(ms);
  t.peakKiB = peakKiB;
  return t;
}

CaseTimes TimeTyping(OpenEditor open, const std::string& path, long line, long column, int repetitions) {
  const std::unique_ptr<ShownEditor> editor = open(path, false);
  QWidget& widget = editor->Widget();
  editor->PlaceCaret(line, column);
  Repaint(widget);
  std::vector<double> ms;
  for (int i = 0; i < repetitions; ++i) {
    ms.push_back(ElapsedMs([&] {
      TypeLetter(widget, static_cast<char>('a' + i % 26));
      Repaint(widget);
    }));
  }
  return Summary(ms);
}

CaseTimes TimeKey(OpenEditor open, const std::string& path, EditorKey key, std::optional<EditorKey> back,
                  int repetitions) {
  const std::unique_ptr<ShownEditor> editor = open(path, false);
  QWidget& widget = editor->Widget();
  std::vector<double> ms;
  for (int i = 0; i < repetitions; ++i) {
    if (back && i > 0) {
      PressKey(widget, *back);
      Repaint(widget);
    }
    ms.push_back(ElapsedMs([&] {
      PressKey(widget, key);
      Repaint(widget);
    }));
  }
  return Summary(ms);
}
