/*
 * Finds how many processors the process may use by combining the thread's affinity mask with the
 * CPU quotas of its control groups. The text of /proc/self/cgroup names the groups; for each
 * relevant line the code walks from the group's directory up to the mount point, reading the quota
 * files of cgroup v2 or v1. Unreadable files and unlimited groups count as no limit, and the
 * smallest limit found wins.
 */
#include "platform/rtl/threads/AllowedProcessors.h"

#include <sched.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

namespace {

std::optional<std::string> FileText(const std::string& Path) {
  std::ifstream in(Path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the next number and moves the stream on. Text such as "max" gives none and leaves the
// stream failed, so a later read from it gives none too.
std::optional<std::int64_t> LeadingNumber(std::istringstream& In) {
  std::int64_t value = 0;
  if (!(In >> value)) return std::nullopt;
  return value;
}

// Whole processors for Quota microseconds of every Period; none for no limit ("max", -1).
std::optional<std::int32_t> QuotaProcessors(std::optional<std::int64_t> Quota, std::optional<std::int64_t> Period) {
  if (!Quota || !Period || *Quota <= 0 || *Period <= 0) return std::nullopt;
  // Rounds up: a quota of 150000 in a period of 100000 gives 249999 / 100000 = 2 processors.
  const std::int64_t processors = (*Quota + *Period - 1) / *Period;
  return static_cast<std::int32_t>(std::min<std::int64_t>(processors, INT32_MAX));
}

// cpu.max holds "quota period" or "max period".
std::optional<std::int32_t> V2Limit(const std::string& Dir) {
  const std::optional<std::string> text = FileText(Dir + "/cpu.max");
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  // Read in a statement of its own, because the order in which function arguments are evaluated is
  // unspecified and the quota must come before the period.
  const std::optional<std::int64_t> quota = LeadingNumber(in);
  return QuotaProcessors(quota, LeadingNumber(in));
}

std::optional<std::int32_t> V1Limit(const std::string& Dir) {
  const std::optional<std::string> quota = FileText(Dir + "/cpu.cfs_quota_us");
  const std::optional<std::string> period = FileText(Dir + "/cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  std::istringstream quotaIn(*quota), periodIn(*period);
  return QuotaProcessors(LeadingNumber(quotaIn), LeadingNumber(periodIn));
}

using TLimitReader = std::optional<std::int32_t> (*)(const std::string&);

// An absent limit leaves the smallest so far unchanged, so "no limit" never competes as a number.
void TakeSmaller(std::optional<std::int32_t>& Smallest, std::optional<std::int32_t> Limit) {
  if (Limit) Smallest = std::min(Smallest.value_or(INT32_MAX), *Limit);
}

// The group's own directory and every parent up to the mount point: a limit anywhere above
// holds for the groups below it.
std::optional<std::int32_t> SmallestOnPath(const std::string& Mount, std::string Group, TLimitReader Limit) {
  std::optional<std::int32_t> smallest;
  for (;;) {
    while (!Group.empty() && Group.back() == '/') Group.pop_back();
    // For the group "/a/b" this reads Mount/a/b, Mount/a and then Mount itself. The group "/" is
    // trimmed to empty and reads Mount alone.
    TakeSmaller(smallest, Limit(Mount + Group));
    const std::size_t slash = Group.rfind('/');
    if (slash == std::string::npos) return smallest;
    Group.erase(slash);
  }
}

// Compares whole names between commas, so "cpuset" or "cpuacct" is not taken for "cpu".
bool ListsController(std::string_view Controllers, std::string_view Name) {
  for (;;) {
    const std::size_t comma = Controllers.find(',');
    if (Controllers.substr(0, comma) == Name) return true;
    if (comma == std::string_view::npos) return false;
    Controllers.remove_prefix(comma + 1);
  }
}

std::optional<std::int32_t> CgroupLimit(const std::string& Root, const std::string& SelfCgroup) {
  std::optional<std::int32_t> smallest;
  std::istringstream lines(SelfCgroup);
  // Each line is "id:controllers:path"; v2's has no controllers.
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':');
    // Only the first two colons separate fields; any later ones belong to the path. For "0::/x"
    // the controllers are empty and the group is "/x".
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string_view controllers = std::string_view(line).substr(first + 1, second - first - 1);
    const std::string group = line.substr(second + 1);
    if (controllers.empty()) {
      for (const char* mount : {"", "/unified"}) TakeSmaller(smallest, SmallestOnPath(Root + mount, group, V2Limit));
    } else if (ListsController(controllers, "cpu")) {
      for (const char* mount : {"/cpu", "/cpu,cpuacct", "/cpuacct,cpu"})
        TakeSmaller(smallest, SmallestOnPath(Root + mount, group, V1Limit));
    }
  }
  return smallest;
}

std::int32_t AffinityProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // The call fails, for instance, when the kernel's mask is larger than cpu_set_t.
  // hardware_concurrency may return 0 for unknown, hence the lower bound of 1.
  if (sched_getaffinity(0, sizeof set, &set) != 0)
    return static_cast<std::int32_t>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, INT32_MAX));
  return std::max(CPU_COUNT(&set), 1);
}

}  // namespace

std::int32_t AllowedProcessorsFrom(std::int32_t Affinity, const std::string& CgroupRoot, const std::string& SelfCgroup) {
  return std::max(std::min(Affinity, CgroupLimit(CgroupRoot, SelfCgroup).value_or(INT32_MAX)), 1);
}

std::int32_t AllowedProcessors() {
  // INT32_MAX stands in for the affinity, so the cached value holds the quota alone and each call
  // can apply the current mask.
  static const std::int32_t quota =
      AllowedProcessorsFrom(INT32_MAX, "/sys/fs/cgroup", FileText("/proc/self/cgroup").value_or(""));
  return std::min(AffinityProcessors(), quota);
}
