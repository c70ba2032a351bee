#pragma once
// What one contender of the long-line benchmark measured in one child process, and how
// every contender is timed.

#include <functional>

struct LongLineTimes {
  double keystrokeUs = 0;  // per key typed in the middle of the long line, with its repaint
  double ctrlEndMs = 0;    // the first Ctrl+End on the long line, with its repaint
  double wrapLoadMs = 0;   // the wrapped one-word file: read, set and first painted
  long wrapLoadKiB = 0;    // the memory that load added at its peak
};

// Texts of the benchmark: a line of words with no break, and one word with no blank.
constexpr long kLongLineBytes = 50L << 20;
constexpr long kLongWordBytes = 10L << 20;
constexpr int kKeystrokes = 20;
constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

double ElapsedMs(const std::function<void()>& work);
