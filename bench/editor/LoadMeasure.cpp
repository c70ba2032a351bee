#include "bench/editor/LoadMeasure.h"

#include <chrono>
#include <fstream>
#include <iterator>

namespace {

long StatusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word == key) {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

// Forgets the peak resident set so far, so that the next peak is the load's own.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Measure Measured(const std::function<void()>& load) {
  ResetPeak();
  const long base = StatusKiB("VmRSS:");
  const auto start = std::chrono::steady_clock::now();
  load();
  const auto stop = std::chrono::steady_clock::now();
  Measure m;
  m.ms = std::chrono::duration<double, std::milli>(stop - start).count();
  m.extraKiB = StatusKiB("VmHWM:") - base;
  return m;
}

