#pragma once
// What one load of a text costs: its time and the memory it added to the process.

#include <functional>
#include <string>

struct Measure {
  double ms = 0;
  long extraKiB = 0;
  long units = 0;  // paragraphs, lines or blocks the contender reports
};

std::string ReadFile(const std::string& path);
// Runs load, measured, keeping what it built alive until the peak is read.
Measure Measured(const std::function<void()>& load);
