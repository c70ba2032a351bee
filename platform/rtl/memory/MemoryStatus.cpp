/*
 * Reads /proc/meminfo into a map of byte counts and fills the record from it. If the file cannot
 * be read, the map is empty and the physical and page-file figures come out as 0.
 */
#include "platform/rtl/memory/MemoryStatus.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr std::uint64_t kReportedLimit = 0x7FFFFFFF;
constexpr DWORD kVirtualSpace = 0x7FFFFFFF;

// Fields of /proc/meminfo in bytes.
std::map<std::string, std::uint64_t> ReadMemInfo() {
  std::map<std::string, std::uint64_t> fields;
  std::ifstream file("/proc/meminfo");
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string key;
    std::uint64_t kib = 0;
    // "MemTotal: 2048 kB" gives key "MemTotal" and 2097152 bytes; lines of another shape are
    // skipped.
    if (words >> key >> kib && !key.empty() && key.back() == ':') {
      key.pop_back();
      fields[key] = kib * 1024;
    }
  }
  return fields;
}

// Capping comes before the cast, since 4 GiB cut to 32 bits would read as 0.
DWORD Capped(std::uint64_t bytes) { return static_cast<DWORD>(std::min(bytes, kReportedLimit)); }

}  // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status) {
  if (status == nullptr) return;
  auto info = ReadMemInfo();
  std::uint64_t total = info["MemTotal"];
  std::uint64_t available = info.count("MemAvailable") ? info["MemAvailable"] : info["MemFree"];
  std::uint64_t swapTotal = info["SwapTotal"];
  std::uint64_t swapFree = info["SwapFree"];
  status->dwLength = sizeof(MEMORYSTATUS);
  // Uses the uncapped counts: 8 GiB total with 2 GiB available gives 100 - 25 = 75. The test on
  // total avoids dividing by zero.
  status->dwMemoryLoad = total ? static_cast<DWORD>(100 - available * 100 / total) : 0;
  status->dwTotalPhys = Capped(total);
  status->dwAvailPhys = Capped(available);
  status->dwTotalPageFile = Capped(total + swapTotal);
  status->dwAvailPageFile = Capped(available + swapFree);
  status->dwTotalVirtual = kVirtualSpace;
  status->dwAvailVirtual = kVirtualSpace;
}
