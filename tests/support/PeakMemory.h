#pragma once
// The process's peak resident memory, and setting the peak back to what is resident now, so
// that a test can measure the most one call took while it ran.

#include <cstdint>
#include <fstream>
#include <string>

// False where the system does not let the peak be set back.
inline bool ResetPeakResident() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return static_cast<bool>(refs);
}

inline std::int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::int64_t kib = 0;
  while (status >> key)
    if (key == "VmHWM:" && status >> kib) return kib << 10;
  return 0;
}
