#include "bench/editor/LoadMeasure.h"

#include <algorithm>
#include <chrono>
#include <fstream>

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

// In one read: a stream iterator takes a character at a time, which would charge the peers
// several times what reading the file costs the memo.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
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

