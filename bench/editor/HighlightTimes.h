#pragma once
// What highlighting and wrapping a large C-like text costs: the first screen, and the rest of
// the document as the background formatting would do it.

#include <string>

struct HighlightTimes {
  double firstScreenMs = 0;
  double restMs = 0;
  long displayLines = 0;  // after wrapping, as the contender counts them
};

// The benchmark's text: lines of a C-like program with comments, strings and long lines
// that wrap at the benchmark's width.
std::string MakeCLikeText(long lines);

constexpr int kWrapWidth = 600;   // pixels of text
constexpr int kScreenLines = 50;  // display lines on the first screen
